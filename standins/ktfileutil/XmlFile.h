// Opening an XML file for the reader (KtXml.cpp), one file per system (XmlFile_posix.cpp,
// XmlFile_windows.cpp). Inside the file utility only.
#pragma once

#include <cstdio>
#include <string>

#include "XmlInspect.h"

namespace ktfileutil {

// Opens the file at `path` once, without waiting (a FIFO renamed over a config file must not hold
// a reader for ever), checks through the opened handle that it is a regular file on disk, and
// gives a stream for reading over that same handle: nothing can be swapped in between the check
// and the reading. Null otherwise, with the problem and in `reason` the system's text for it or,
// for kNotRegularFile, what the path names instead.
FILE* OpenRegularFile(const std::string& path, FileProblem& problem, std::string& reason);

// What the failed read of a stream from OpenRegularFile (ferror) was: kReadError or kTooLarge,
// with the system's text in `reason`. Call it right after the failed read.
FileProblem ReadProblem(std::string& reason);

}  // namespace ktfileutil
