// Where the event catalogue lives, relative to the library's folder. Internal to the product.
#pragma once

constexpr char kBigdataEventIdPath[] = "config/bigdata_event_id.xml";
