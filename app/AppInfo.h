#pragma once
// AppInfo: the product's name and version text, where the shipped assets and content lie, and the
// per-user data folder the save lives in by default.
#include <filesystem>
#include <string>
#include <string_view>

namespace App {

inline constexpr std::string_view ProductName = "Crownline";
inline constexpr std::string_view OrganisationName = "Crownline";

// "Crownline 0.1.0": the name and the version the program was built as.
std::string ProductLine();

std::filesystem::path DefaultAssetsDirectory();
std::filesystem::path DefaultContentDirectory();
// SDL's preference path for this product (created when missing); empty when SDL cannot tell.
std::filesystem::path UserDataDirectory();

} // namespace App
