// Any document handed to the XML list goes through the reader and the lookups the list makes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto doc = XmlDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!doc) return 0;
    (void)doc->Attribute("GameName/noof", "noof");
    for (const char* path : {"GameName/featureimage", "GameName/mg1", "GameName/mg2", "GameName/exitpic"})
        for (const char* name : {"appId", "comId", "appextraname"}) (void)doc->Attribute(path, name);
    return 0;
}
