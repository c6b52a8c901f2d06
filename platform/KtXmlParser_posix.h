// The parser types behind the XML handles on POSIX systems: tinyxml2's.
#pragma once

namespace tinyxml2 {
class XMLElement;
class XMLDocument;
}  // namespace tinyxml2

using KtXmlParserElement = tinyxml2::XMLElement;
using KtXmlParserDocument = tinyxml2::XMLDocument;
