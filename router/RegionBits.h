// Region bits of an event's class (the catalogue's "type"): NeedReportOvex asks for the bit of the
// product's region. Internal to the product.
#pragma once

constexpr int kChinaBit = 4;
constexpr int kOverseaBit = 2;
