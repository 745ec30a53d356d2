/*
 * Sums the segment lengths once, so a lookup by distance needs only a binary search and one
 * interpolation.
 */
#include "engine/Path.h"

#include <algorithm>

namespace Engine {

Path::Path(std::vector<Vec3> points) : _points(std::move(points)) {
    _cumulative.reserve(_points.size());
    float total = 0.0f;
    for (std::size_t i = 0; i < _points.size(); ++i) {
        if (i > 0)
            total += Distance(_points[i - 1], _points[i]);
        _cumulative.push_back(total);
    }
    _length = total;
}

Vec3 Path::PointAt(float distance) const {
    if (_points.empty())
        return {};
    if (distance <= 0.0f || _points.size() == 1)
        return _points.front();
    if (distance >= _length)
        return _points.back();
    // Strictly inside the path this finds the segment's end, so i is at least 1: with cumulative
    // 0, 3, 7 and distance 5, i is 2 and t 0.5.
    auto it = std::upper_bound(_cumulative.begin(), _cumulative.end(), distance);
    const auto i = static_cast<std::size_t>(it - _cumulative.begin());
    const float segment = _cumulative[i] - _cumulative[i - 1];
    const float t = segment > 0.0f ? (distance - _cumulative[i - 1]) / segment : 0.0f;
    return Lerp(_points[i - 1], _points[i], t);
}

} // namespace Engine
