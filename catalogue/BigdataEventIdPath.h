// Where the event catalogue lives, relative to the library's folder. Internal to the product.
#pragma once

#include <string>

inline const std::string kBigdataEventIdPath = "config/bigdata_event_id.xml";
