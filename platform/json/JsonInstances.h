// nlohmann::json, its containers, serializer and string parsers are instantiated once,
// in JsonInstances.cpp, instead of in every file that uses them: these declarations are
// part of the precompiled headers of every library and test (cmake/BuildSpeed.cmake),
// so a file that includes <nlohmann/json.hpp> calls the shared copies. Included only by
// the precompiled headers and JsonInstances.cpp.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace nlohmann::detail {
using JsonStringAdapter = iterator_input_adapter<std::string::const_iterator>;
using JsonTextAdapter = iterator_input_adapter<const char*>;
}  // namespace nlohmann::detail

extern template class nlohmann::basic_json<>;
extern template class std::vector<nlohmann::json>;
extern template class std::map<std::string, nlohmann::json, std::less<>>;
extern template class nlohmann::detail::serializer<nlohmann::json>;
extern template class nlohmann::detail::json_sax_dom_parser<nlohmann::json>;
extern template class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::json>;
extern template class nlohmann::detail::lexer<nlohmann::json, nlohmann::detail::JsonStringAdapter>;
extern template class nlohmann::detail::lexer<nlohmann::json, nlohmann::detail::JsonTextAdapter>;
extern template class nlohmann::detail::parser<nlohmann::json, nlohmann::detail::JsonStringAdapter>;
extern template class nlohmann::detail::parser<nlohmann::json, nlohmann::detail::JsonTextAdapter>;
