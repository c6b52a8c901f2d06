// The parser types behind the XML handles on Windows: the file utility's own document model.
#pragma once

namespace ktfileutil {
class XmlNode;
class XmlTree;
}  // namespace ktfileutil

using KtXmlParserElement = ktfileutil::XmlNode;
using KtXmlParserDocument = ktfileutil::XmlTree;
