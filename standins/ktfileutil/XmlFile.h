// Reading an XML file whole for the reader (KtXml.cpp), one file per system (XmlFile_posix.cpp,
// XmlFile_windows.cpp). Inside the file utility only.
#pragma once

#include <string>

#include "XmlInspect.h"

namespace ktfileutil {

// Opens the file at `path` once, without waiting (a FIFO renamed over a config file must not hold
// a reader for ever), checks through the opened handle that it is a regular file on disk and reads
// it whole from that same handle into `content`: nothing can be swapped in between the check and
// the reading. kNone on success; otherwise the problem, and in `reason` the system's text for it
// or, for kNotRegularFile, what the path names instead.
FileProblem ReadRegularFile(const std::string& path, std::string& content, std::string& reason);

}  // namespace ktfileutil
