// Extra read access to loaded XML elements, for our tools (the config checker names elements and
// lines in its findings); the product never uses it. Each function is safe on a null handle.
#pragma once

#include <string>

#include "KtFileUtilExport.h"
#include "KtXml.h"

namespace ktfileutil {

// The element's name; the empty text for a null handle.
KTFILEUTIL_API std::string ElementName(const KtXmlElement& element);
// The 1-based line of the file on which the element starts; 0 for a null handle.
KTFILEUTIL_API int ElementLine(const KtXmlElement& element);
// True when the element carries the attribute (an empty value counts as present).
KTFILEUTIL_API bool HasAttribute(const KtXmlElement& element, const std::string& name);

}  // namespace ktfileutil
