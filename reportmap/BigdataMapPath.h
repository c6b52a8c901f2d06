// Where the report map lives, relative to the library's folder. Internal to the product.
#pragma once

constexpr char kBigdataMapPath[] = "config/bigdata_map.xml";
