/*
 * Loads the XML document first, then instantiates the promo overlay, starts its list component on
 * the document and ticks the engine until the component says it is finished. The result is read
 * straight from the component's fields into JSON, so all reading has to happen before the engine
 * is reset. A document that stops the list still gets its JSON printed before the error.
 */
#include "app/PromoXmlCommand.h"

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "ads/JAds.h"
#include "ads/JAdsHandler.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/SceneBuilder.h"
#include "platform/Time.h"
#include "platform/XmlDocument.h"
#include "promo/MoreGame2017.h"

namespace {
using OrderedJson = nlohmann::ordered_json;

// Each download ends within the HTTP client's own limits; this only bounds a stuck list.
constexpr int kMaxFrames = 60 * 600;

// A null slot gives an empty image address and no arrived picture; `failure` appears only when
// there is a text for it.
OrderedJson Slot(const std::string& link, const TextureSlot* slot) {
    OrderedJson j;
    j["link"] = link;
    j["image"] = slot ? slot->address : "";
    j["pictureArrived"] = slot && slot->texture != nullptr;
    if (slot && !slot->failure.empty()) j["failure"] = slot->failure;
    return j;
}

// Items with a RectTransform report their anchored x and y, with z still taken from the local
// position; others report the local position as it is.
OrderedJson Position(const GameObject& item) {
    const Vector3 p = item.transform()->localPosition;
    if (const auto* rt = item.GetComponent<RectTransform>()) return {rt->anchoredPosition.x, rt->anchoredPosition.y, p.z};
    return {p.x, p.y, p.z};
}
}  // namespace

int RunPromoXml(const std::string& path, const std::string& maker, std::ostream& out, std::ostream& err) {
    std::string error;
    if (!JAds::Load(JAds::DefaultPath(), error) || (!maker.empty() && !JAds::UseMaker(maker, error))) {
        err << "zelvo: " << error << "\n";
        return 2;
    }
    auto doc = XmlDocument::Load(path, error);
    if (!doc) {
        err << "zelvo: " << path << ": " << error << "\n";
        return 2;
    }
    LogSink::echoToStderr = false;
    Engine::Reset();
    Http::simulatedTime = true;
    GameObject* overlay = Instantiate(SceneBuilder::Template("templates/ui/promo/AdsOverlay", &error));
    MoreGame2017* list = overlay ? overlay->GetComponent<MoreGame2017>() : nullptr;
    if (!list) {
        err << "zelvo: the promo overlay cannot be loaded: " << error << "\n";
        return 2;
    }
    if (list->images_Link.empty()) list->images_Link = JAds::imagePathUrl;
    list->Initialize(std::make_shared<const XmlDocument>(std::move(*doc)));
    // The cap is 36000 frames, which at 1/60 s each is 600 seconds of engine time.
    for (int frame = 0; frame < kMaxFrames && !list->finished; ++frame) Engine::Get().Tick(1.0f / 60);

    OrderedJson j;
    j["count"] = list->noOfMoreGames;
    j["contentHeight"] = list->ContentScorller ? list->ContentScorller->sizeDelta.y : 0;
    j["isFeaturePicReady"] = list->isFeaturePicReady;
    j["isExitPicReady"] = list->isExitPicReady;
    j["isMoreGameReady"] = list->isMoreGameReady;
    j["featured"] = Slot(list->featureMarketUrl, list->featureTexture.Get());
    j["exit"] = Slot(list->exitMarketUrl, list->exitTexture.Get());
    j["items"] = OrderedJson::array();
    for (size_t k = 1; k <= list->moreGamesList.size(); ++k) {
        // Textures are indexed from 1 like k, while `items` and `moreGamesList` start at 0: for k
        // = 1 the code reads texture 1, item 0 and game 0. An index past the end gives a null slot
        // or a null position.
        const TextureSlot* slot = k < list->moreGamesTextues.size() ? list->moreGamesTextues[k].Get() : nullptr;
        OrderedJson item;
        item["name"] = "MoreGame" + std::to_string(k);
        const GameObject* placed = k <= list->items.size() ? list->items[k - 1].Get() : nullptr;
        item["localPosition"] = placed ? Position(*placed) : OrderedJson();
        item.update(Slot(list->moreGamesList[k - 1].marketUrl, slot));
        j["items"].push_back(item);
    }
    if (!list->stoppedAt.empty()) j["stoppedAt"] = list->stoppedAt;
    out << j.dump(2) << "\n";
    // Copied because `list` is not to be used after Engine::Reset, while the exit code and the
    // message still need the text.
    const std::string stoppedAt = list->stoppedAt;
    Http::Reset();
    Engine::Reset();
    if (stoppedAt.empty()) return 0;
    err << "zelvo: " << path << ": the list stops at " << stoppedAt << "\n";
    return 1;
}
