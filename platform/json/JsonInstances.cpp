#include "platform/json/JsonInstances.h"

#include <type_traits>

// The declarations name the types the library uses today; a new version that changes
// them fails here rather than quietly instantiating twice.
static_assert(std::is_same_v<nlohmann::json::object_t, std::map<std::string, nlohmann::json, std::less<>>>);
static_assert(std::is_same_v<nlohmann::json::array_t, std::vector<nlohmann::json>>);

template class nlohmann::basic_json<>;
template class std::vector<nlohmann::json>;
template class std::map<std::string, nlohmann::json, std::less<>>;
template class nlohmann::detail::serializer<nlohmann::json>;
template class nlohmann::detail::json_sax_dom_parser<nlohmann::json>;
template class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::json>;
template class nlohmann::detail::lexer<nlohmann::json, nlohmann::detail::JsonStringAdapter>;
template class nlohmann::detail::lexer<nlohmann::json, nlohmann::detail::JsonTextAdapter>;
template class nlohmann::detail::parser<nlohmann::json, nlohmann::detail::JsonStringAdapter>;
template class nlohmann::detail::parser<nlohmann::json, nlohmann::detail::JsonTextAdapter>;
