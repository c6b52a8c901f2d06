#include "RecordJson.h"

Json EventInfoJson(const EventInfo& info) {
    Json params = Json::array();
    for (const auto& param : info.params) params.push_back({param.first, param.second});
    return Json{{"id", info.id},
                {"type", info.type},
                {"isBase", info.isBase},
                {"level", info.level},
                {"params", params}};
}

Json LogInfoJson(const LogInfo& info) {
    Json indexed = Json::array();
    for (const auto& param : info.indexedParams) indexed.push_back({param.first, param.second});
    Json named = Json::array();
    for (const auto& param : info.namedParams) named.push_back({param.first, param.second});
    return Json{{"eventClass", info.eventClass},     {"biId", info.biId},
                {"sendStatus", info.sendStatus},     {"reserved", info.reserved},
                {"reservedText", info.reservedText}, {"appVersion", info.appVersion},
                {"filePaths", info.filePaths},       {"extraFilePaths", info.extraFilePaths},
                {"timestamp", info.timestamp},       {"jsonParams", info.jsonParams},
                {"indexedParams", indexed},          {"namedParams", named}};
}
