/*
 * Builds bar and line charts as strings of SVG markup on a fixed 760 by 320 picture. Both kinds go
 * the same way: Open starts the element with its title, ValueScale picks the value range, writes
 * the grid and returns a Scale, and that Scale turns values into heights for the marks that
 * follow. SVG paints in document order, so the order of appending is the order of layers: grid
 * first, legend last. Text from the caller passes through Escape and figures through Number. No
 * state is kept between calls.
 */
#include "tools/report/Svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tools::Report {

namespace {

// The margins around the plot: 64 on the left for tick labels and the turned axis title, 40 on top
// for title and legend, 64 below for labels and the x title. That leaves a plot of 680 by 216.
constexpr double Width = 760, Height = 320, Left = 64, Right = 16, Top = 40, Bottom = 64;

// A step of 1, 2 or 5 times a power of ten giving about `ticks` steps up to `max`.
double NiceStep(double max, int ticks) {
    // Without this an empty range would reach log10(0) below.
    if (max <= 0)
        return 1;
    // Rounding the raw step up keeps the count of steps at or under `ticks`. For max 23 and 5
    // ticks raw is 4.6 and power 1, so the step is 5; for max 0.9 raw is 0.18 and power 0.1, so it
    // is 0.2.
    const double raw = max / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power)
            return m * power;
    // Reached when rounding in log10 and pow leaves raw a hair above 10 * power.
    return 10 * power;
}

// Maps a value to a y coordinate. SVG's y grows downwards, so Max lands at y 40 and Min at y 256.
struct Scale {
    double Min, Max;
    double Y(double v) const {
        // Values outside the range are pinned to its edge, so a mark cannot leave the plot. A
        // range without height puts everything on the base line instead of dividing by zero.
        const double t = Max > Min ? (std::clamp(v, Min, Max) - Min) / (Max - Min) : 0.0;
        return Top + (1.0 - t) * (Height - Top - Bottom);
    }
};

// The step sets the precision: shares in steps of 0.2 read "40 %", in steps of 0.005 "0.5 %".
// Plain values get no decimals from step 1 up, one from 0.1 and two below that.
std::string Label(double v, const Axis& axis, double step) {
    if (axis.Percent)
        return Number(100.0 * v, step * 100.0 < 1.0 ? 1 : 0) + " %";
    return Number(v, step < 1.0 ? (step < 0.1 ? 2 : 1) : 0);
}

// Besides returning the scale, this appends grid, tick labels and axis title to `out`, so it has
// to be called before anything that should lie on top of the grid.
Scale ValueScale(const std::vector<Series>& series, const Axis& axis, const std::vector<Band>& bands,
                 std::string& out) {
    // A given Max is used as it stands. Otherwise the top must cover the values, the upper
    // interval ends and the bands, or the clamp in Scale::Y would flatten them.
    double top = axis.Max.value_or(0.0);
    if (!axis.Max) {
        for (const Series& s : series) {
            for (double v : s.Values)
                top = std::max(top, v);
            for (double v : s.High)
                top = std::max(top, v);
        }
        for (const Band& b : bands)
            top = std::max(top, b.To);
    }
    // The top is rounded up to a whole step, so that the last grid line is the top edge: a largest
    // value of 23 from Min 0 gives step 5 and top 25. At least one step is kept, so all-zero data
    // still gets the range 0 to 1.
    const double step = NiceStep(top - axis.Min, 5);
    if (!axis.Max)
        top = axis.Min + std::max(1.0, std::ceil((top - axis.Min) / step)) * step;
    const Scale scale{axis.Min, top};
    // The small slack lets the top line through when repeated adding of, say, 0.2 ends slightly
    // above `top`.
    for (double v = axis.Min; v <= top + step * 0.001; v += step) {
        const double y = scale.Y(v);
        out += "<line x1=\"" + Number(Left, 0) + "\" y1=\"" + Number(y, 1) + "\" x2=\"" +
               Number(Width - Right, 0) + "\" y2=\"" + Number(y, 1) + "\" class=\"grid\"/>";
        if (axis.Ticks)
            out += "<text x=\"" + Number(Left - 6, 0) + "\" y=\"" + Number(y + 4, 1) +
                   "\" text-anchor=\"end\" class=\"tick\">" + Escape(Label(v, axis, step)) + "</text>";
    }
    out += "<text x=\"14\" y=\"" + Number((Top + Height - Bottom) / 2, 0) +
           "\" text-anchor=\"middle\" class=\"axis\" transform=\"rotate(-90 14 " +
           Number((Top + Height - Bottom) / 2, 0) + ")\">" + Escape(axis.Title) + "</text>";
    return scale;
}

// Leaves the svg element open; the chart functions append the closing tag.
std::string Open(const std::string& title) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Number(Width, 0) + " " +
           Number(Height, 0) + "\" role=\"img\" aria-label=\"" + Escape(title) + "\"><text x=\"" +
           Number(Left, 0) + "\" y=\"22\" class=\"title\">" + Escape(title) + "</text>";
}

// Laid out from the right edge inwards, so the series are walked backwards to read left to right
// in their own order.
std::string Legend(const std::vector<Series>& series) {
    std::string out;
    double x = Width - Right;
    for (auto it = series.rbegin(); it != series.rend(); ++it) {
        // Text cannot be measured here, so the width is estimated at 7.5 units per byte plus room
        // for the swatch and a gap: a name of 4 letters takes 62 units.
        x -= 14.0 + 7.5 * static_cast<double>(it->Name.size()) + 18.0;
        out += "<rect x=\"" + Number(x, 1) + "\" y=\"12\" width=\"12\" height=\"12\" fill=\"" +
               Escape(it->Color) + "\"/><text x=\"" + Number(x + 16, 1) + "\" y=\"22\" class=\"tick\">" +
               Escape(it->Name) + "</text>";
    }
    return out;
}

} // namespace

std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the ampersands of the entities written here are not escaped
    // again. UTF-8 bytes above ASCII match no case and are copied.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Number(double value, int decimals) {
    // NaN and infinities would print as words.
    if (!std::isfinite(value))
        return "-";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 6), value);
    std::string s = buffer;
    // With no decimals -0.3 prints as "-0".
    return s == "-0" ? "0" : s;
}

std::string BarChart(const std::string& title, const std::vector<std::string>& labels,
                     const std::vector<Series>& series, const Axis& axis, const std::string& xTitle) {
    std::string out = Open(title);
    const Scale scale = ValueScale(series, axis, {}, out);
    const double plot = Width - Left - Right;
    // Four labels get 170 units each. The bars share the middle 80 %, so two series have 68 units
    // apiece and 17 stay free on each side of the group.
    const double group = labels.empty() ? plot : plot / static_cast<double>(labels.size());
    const double bar = series.empty() ? 0.0 : group * 0.8 / static_cast<double>(series.size());
    for (std::size_t g = 0; g < labels.size(); ++g) {
        const double x0 = Left + group * static_cast<double>(g) + group * 0.1;
        // Many groups: the labels slant so that they do not run into each other.
        const std::string lx = Number(x0 + group * 0.4, 1), ly = Number(Height - Bottom + 18, 0);
        if (labels.size() > 8)
            out += "<text x=\"" + lx + "\" y=\"" + ly +
                   "\" text-anchor=\"end\" class=\"tick\" transform=\"rotate(-35 " + lx + " " + ly + ")\">" +
                   Escape(labels[g]) + "</text>";
        else
            out += "<text x=\"" + lx + "\" y=\"" + ly + "\" text-anchor=\"middle\" class=\"tick\">" +
                   Escape(labels[g]) + "</text>";
        for (std::size_t s = 0; s < series.size(); ++s) {
            const Series& se = series[s];
            // A series may be shorter than the labels; its place in the group then stays empty.
            if (g >= se.Values.size())
                continue;
            const double x = x0 + bar * static_cast<double>(s);
            const double y = scale.Y(se.Values[g]), base = scale.Y(axis.Min);
            // One unit is left free on both sides of a bar, but a bar stays at least one unit wide
            // when groups are crowded. The inner title element is what browsers show on hover; its
            // step of 0.001 asks Label for its finest precision.
            out += "<rect x=\"" + Number(x + 1, 1) + "\" y=\"" + Number(y, 1) + "\" width=\"" +
                   Number(std::max(bar - 2, 1.0), 1) + "\" height=\"" + Number(std::max(base - y, 0.0), 1) +
                   "\" fill=\"" + Escape(se.Color) + "\"><title>" + Escape(se.Name + ", " + labels[g]) +
                   ": " + Escape(Label(se.Values[g], axis, 0.001)) + "</title></rect>";
            if (g < se.Low.size() && g < se.High.size()) {
                // A vertical line through the bar's middle from low to high, with a cap 8 units
                // wide at each end.
                const double cx = x + bar / 2, lo = scale.Y(se.Low[g]), hi = scale.Y(se.High[g]);
                out += "<path d=\"M" + Number(cx, 1) + " " + Number(lo, 1) + "V" + Number(hi, 1) + "M" +
                       Number(cx - 4, 1) + " " + Number(lo, 1) + "h8M" + Number(cx - 4, 1) + " " +
                       Number(hi, 1) + "h8\" class=\"whisker\"/>";
            }
        }
    }
    out += "<text x=\"" + Number(Left + plot / 2, 0) + "\" y=\"" + Number(Height - 18, 0) +
           "\" text-anchor=\"middle\" class=\"axis\">" + Escape(xTitle) + "</text>";
    if (series.size() > 1)
        out += Legend(series);
    return out + "</svg>";
}

std::string LineChart(const std::string& title, const std::string& xTitle, const std::vector<Series>& series,
                      const Axis& axis, const std::vector<Band>& bands) {
    std::string out = Open(title);
    const Scale scale = ValueScale(series, axis, bands, out);
    // The longest series sets the x axis for all, so shorter lines stop early instead of being
    // stretched.
    std::size_t n = 0;
    for (const Series& s : series)
        n = std::max(n, s.Values.size());
    const double plot = Width - Left - Right;
    // A single point goes to the middle, since n - 1 would be zero. With five points the third,
    // index 2, also falls in the middle, at 64 + 680 * 2 / 4 = 404.
    const auto x = [&](std::size_t i) {
        return n <= 1 ? Left + plot / 2 : Left + plot * static_cast<double>(i) / static_cast<double>(n - 1);
    };
    for (const Band& b : bands) {
        // `To` is the higher value and so the smaller y, the rectangle's upper edge. The bands
        // come before the lines so that the lines stay readable over them.
        const double y0 = scale.Y(b.To), y1 = scale.Y(b.From);
        out += "<rect x=\"" + Number(Left, 0) + "\" y=\"" + Number(y0, 1) + "\" width=\"" + Number(plot, 0) +
               "\" height=\"" + Number(std::max(y1 - y0, 0.0), 1) + "\" fill=\"" + Escape(b.Color) +
               "\" opacity=\"0.25\"/><text x=\"" + Number(Left + 4, 0) + "\" y=\"" + Number(y0 + 12, 1) +
               "\" class=\"band\">" + Escape(b.Label) + "</text>";
    }
    const double step = NiceStep(static_cast<double>(n), 8);
    for (double t = 1; t <= static_cast<double>(n); t += step)
        out += "<text x=\"" + Number(x(static_cast<std::size_t>(t) - 1), 1) + "\" y=\"" +
               Number(Height - Bottom + 18, 0) + "\" text-anchor=\"middle\" class=\"tick\">" + Number(t, 0) +
               "</text>";
    out += "<text x=\"" + Number(Left + plot / 2, 0) + "\" y=\"" + Number(Height - 18, 0) +
           "\" text-anchor=\"middle\" class=\"axis\">" + Escape(xTitle) + "</text>";
    for (const Series& s : series) {
        std::string d;
        // The first point moves the pen, the later ones draw to it.
        for (std::size_t i = 0; i < s.Values.size(); ++i)
            d += (i ? "L" : "M") + Number(x(i), 1) + " " + Number(scale.Y(s.Values[i]), 1);
        out += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + Escape(s.Color) +
               "\" stroke-width=\"2.5\"><title>" + Escape(s.Name) + "</title></path>";
    }
    if (series.size() > 1)
        out += Legend(series);
    return out + "</svg>";
}

} // namespace Tools::Report
