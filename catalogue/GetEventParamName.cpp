#include "GetEventParamName.h"

#include <string>

#include "BuiltInParamNames.h"
#include "NuServerEventClassFactory.h"

std::string GetEventParamName(const std::string& eventId, int position) {
    std::string name;
    if (NuServerEventClassFactory::GetInstance().FindParamName(eventId, position, name)) {
        return name;
    }
    return BuiltInParamName(eventId, position);
}
