#pragma once
// A small writer of inline SVG charts for the designers' HTML reports: grouped bars with intervals and
// line charts with shaded bands. It writes text only, no scripts and nothing fetched, so a report is
// one file that opens anywhere. Sizes are in SVG user units; the page scales the picture to its width.
#include <optional>
#include <string>
#include <vector>

namespace Tools::Report {

// Text safe inside an HTML or SVG element or a quoted attribute.
std::string Escape(const std::string& text);

// A number with `decimals` digits after the point ("12.5").
std::string Number(double value, int decimals);

struct Series {
    std::string Name;
    std::string Color; // a CSS colour
    std::vector<double> Values;
    // Interval ends per value (same length as Values), drawn as whiskers; empty: none.
    std::vector<double> Low, High;
};

struct Band {
    double From = 0.0, To = 0.0; // along the value axis
    std::string Color;
    std::string Label;
};

struct Axis {
    std::string Title;
    double Min = 0.0;
    // Top of the value axis; none: the largest value (or interval end) rounded up.
    std::optional<double> Max;
    bool Percent = false; // values are shares 0..1 written as percentages
    bool Ticks = true;    // false: grid lines only, the bands name the values
};

// Bars: one group per label, one bar per series within it.
std::string BarChart(const std::string& title, const std::vector<std::string>& labels,
                     const std::vector<Series>& series, const Axis& axis, const std::string& xTitle = "");

// Lines over x = 1..n (one point per value), with optional horizontal bands behind them.
std::string LineChart(const std::string& title, const std::string& xTitle, const std::vector<Series>& series,
                      const Axis& axis, const std::vector<Band>& bands = {});

} // namespace Tools::Report
