// Texts inside the KML and XML documents: "&", "<" and ">" written as entities, and the control
// characters an XML document cannot hold dropped (tab and line breaks stay).
#pragma once
#include <string>
#include <string_view>

namespace RouteExports {

std::string XmlEscape(std::string_view text);

}  // namespace RouteExports
