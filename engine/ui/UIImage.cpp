/*
 * Parses hex colour strings into Color and cuts an image's rectangle down to the part its fill
 * amount leaves showing.
 */
#include "engine/ui/UIImage.h"

namespace Engine {

// Takes six or eight hex digits in either case and no prefix; other lengths or characters give
// none. "FF8000" gives 1, 128/255, 0 and, with no fourth pair, alpha 1.
std::optional<Color> Color::FromHex(std::string_view hex) {
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    float parts[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        int value = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            const char c = hex[i * 2 + k];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return std::nullopt;
            value = value * 16 + digit;
        }
        parts[i] = static_cast<float>(value) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

// At 0.25 of a width of 200, FillOrigin 0 keeps the left 50 and other values the right 50; a
// radial fill returns the whole rectangle.
Rect UIImage::FilledRect() const {
    Rect r = WorldRect();
    if (Fill == FillMethod::Horizontal) {
        const float w = r.Width() * _fillAmount;
        if (FillOrigin == 0)
            r.Max.X = r.Min.X + w;
        else
            r.Min.X = r.Max.X - w;
    } else if (Fill == FillMethod::Vertical) {
        const float h = r.Height() * _fillAmount;
        if (FillOrigin == 0)
            r.Max.Y = r.Min.Y + h;
        else
            r.Min.Y = r.Max.Y - h;
    }
    return r;
}

} // namespace Engine
