// Where the report map lives, relative to the library's folder. Internal to the product.
#pragma once

#include <string>

inline const std::string kBigdataMapPath = "config/bigdata_map.xml";
