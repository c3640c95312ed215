/*
 * Reads an XML list of promoted games and builds its pictures into a scrolling page. Start parses
 * the document and hands it to Initialize, which starts FetchRoutine; that coroutine fetches the
 * feature picture, the numbered games and the exit picture one after another, spread over frames.
 * Only after the last of them do SetFeaturePic, SetExitPic and AddToScroller put the pictures on
 * screen. A missing element ends the routine early through StopAt, and then none of the three
 * runs. Picture and link are tied by index: game k has its slot at moreGamesTextues[k] and its
 * link at moreGamesList[k - 1].
 */
#include "promo/MoreGame2017.h"

#include <algorithm>

#include "ads/JAds.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "platform/TextFormat.h"
#include "promo/PromoPicture.h"
#include "promo/PromoSources.h"
#include "promo/SmallAd2017.h"

ZELVO_COMPONENT(MoreGame2017);

void MoreGame2017::Describe(Fields<MoreGame2017>& f) {
    f.field("ContentScorller", &MoreGame2017::ContentScorller).field("ParentObj", &MoreGame2017::ParentObj)
     .field("MObj", &MoreGame2017::MObj).field("GuiTextuerHolder", &MoreGame2017::GuiTextuerHolder)
     .field("url", &MoreGame2017::url).field("images_Link", &MoreGame2017::images_Link)
     .field("market_Link", &MoreGame2017::market_Link).field("exitSprite", &MoreGame2017::exitSprite)
     .field("featureSprite", &MoreGame2017::featureSprite).field("replacedContent", &MoreGame2017::replacedContent)
     .field("listContent", &MoreGame2017::listContent).message("OpenUrl", &MoreGame2017::OpenUrl);
}

namespace {
constexpr float kColumnX = 402;
constexpr float kRowStep = 320;
constexpr int kRowHeight = 340;

struct XmlGame {
    std::string appId, comId, extra;
};

// A game element; its missing attributes read as empty.
std::optional<XmlGame> ReadGame(const XmlDocument& doc, const std::string& path) {
    if (!doc.HasNode(path)) return std::nullopt;
    return XmlGame{doc.Attribute(path, "appId").value_or(""), doc.Attribute(path, "comId").value_or(""),
                   doc.Attribute(path, "appextraname").value_or("")};
}

// UI items sit at their anchored position; anything else at its local position.
Vector3 LocalPosition(const GameObject& obj) {
    if (auto* rt = obj.GetComponent<RectTransform>()) return {rt->anchoredPosition, obj.transform()->localPosition.z};
    return obj.transform()->localPosition;
}

// Mirrors LocalPosition: for a UI item x and y go to the anchored position, while z still lives in
// the transform.
void SetLocalPosition(GameObject& obj, Vector3 p) {
    Transform& t = *obj.transform();
    if (auto* rt = obj.GetComponent<RectTransform>()) {
        rt->anchoredPosition = {p.x, p.y};
        t.localPosition.z = p.z;
        return;
    }
    t.localPosition = p;
}

// How many of "mg1", "mg2", ... exist in a row: a count beyond them cannot be reached.
int ListedGames(const XmlDocument& doc, int n) {
    int k = 1;
    while (k < n && doc.HasNode("GameName/mg" + std::to_string(k))) ++k;
    // This is the first index without an element, capped by n: with mg1 to mg3 present and n = 10
    // it is 4.
    return k;
}
}  // namespace

void MoreGame2017::Awake() { instance = this; }

void MoreGame2017::Start() {
    if (PromoSources::moreGamesXml.empty()) return;
    std::string error;
    auto doc = XmlDocument::Load(PromoSources::moreGamesXml, error);
    if (!doc) {
        LogError(PromoSources::moreGamesXml + ": " + error);
        return;
    }
    if (images_Link.empty()) images_Link = JAds::imagePathUrl;
    // The catalogue is hidden only now that the document has parsed, so an unreadable file leaves
    // the page as it was.
    if (replacedContent) replacedContent->SetActive(false);
    if (listContent) listContent->SetActive(true);
    Initialize(std::make_shared<const XmlDocument>(std::move(*doc)));
}

void MoreGame2017::Initialize(std::shared_ptr<const XmlDocument> xmlDoc) {
    DontDestroyOnLoad(gameObject);
    // Games are appended later, so leftovers from an earlier list would break the k - 1 indexing
    // in AddToScroller.
    moreGamesList.clear();
    if (!xmlDoc) return;
    StartRoutine(FetchRoutine(std::move(xmlDoc)));
}

void MoreGame2017::OpenUrl(const std::string& link) { PromoSources::OpenLink(link); }

// The document is taken by value so that the coroutine keeps it alive across its waits.
Routine MoreGame2017::FetchRoutine(std::shared_ptr<const XmlDocument> doc) {
    const auto count = TryParseInt(doc->Attribute("GameName/noof", "noof").value_or(""));
    if (!count) co_return StopAt("GameName/noof");
    const int n = *count;
    noOfMoreGames = n;

    const auto feature = ReadGame(*doc, "GameName/featureimage");
    if (!feature) co_return StopAt("GameName/featureimage");
    // The parts are joined without a separator, so any dot must already be in them: "com.a." and
    // "b" give "com.a.b".
    featureMarketUrl = market_Link + feature->comId + feature->appId;
    featureTexture = TextureSlot::Create(GuiTextuerHolder.Get());
    // A failed download ends the wait as well; the slot then stays empty and the routine goes on.
    co_await Until(TextureSlot::Fetch(featureTexture.Get(), images_Link + feature->appId + feature->extra + ".jpg"));

    // A huge count in a short document ends at its first missing game anyway; only that
    // much is allocated, so the document cannot ask for more memory than it holds games.
    const int sized = std::max(0, std::min(n, ListedGames(*doc, n) + 1));
    // With n = 1000 and only mg1 to mg3, ListedGames gives 4 and sized is 5; the loop stops at mg4
    // before it writes index 4. A negative count gives 0.
    moreGamesTextues.assign(sized, nullptr);
    moreGameSprite.assign(sized, nullptr);
    // The count includes the unused index 0: a count of 5 asks for mg1 to mg4.
    for (int k = 1; k < n; ++k) {
        const std::string path = "GameName/mg" + std::to_string(k);
        const auto game = ReadGame(*doc, path);
        if (!game) co_return StopAt(path);
        TextureSlot* slot = TextureSlot::Create(GuiTextuerHolder.Get());
        moreGamesTextues[k] = slot;
        co_await Until(TextureSlot::Fetch(slot, images_Link + game->appId + game->extra + ".jpg"));
        MoreGameClass g;
        g.comId = game->comId;
        g.gameId = game->appId;
        g.marketUrl = market_Link + game->comId + game->appId;
        // The slot may have been destroyed during the wait; the game is listed all the same, which
        // keeps the indexes in step.
        if (moreGamesTextues[k]) g.texture = moreGamesTextues[k]->texture;
        moreGamesList.push_back(std::move(g));
    }

    const auto exit = ReadGame(*doc, "GameName/exitpic");
    if (!exit) co_return StopAt("GameName/exitpic");
    exitMarketUrl = market_Link + exit->comId + exit->appId;
    exitTexture = TextureSlot::Create(GuiTextuerHolder.Get());
    co_await Until(TextureSlot::Fetch(exitTexture.Get(), images_Link + exit->appId + exit->extra + ".jpg"));

    SetFeaturePic();
    SetExitPic();
    AddToScroller();
    finished = true;
}

void MoreGame2017::StopAt(const std::string& path) {
    stoppedAt = path;
    finished = true;
}

void MoreGame2017::SetFeaturePic() {
    if (!featureTexture) return;
    isFeaturePicReady = true;
    PromoPicture::Show(featureSprite.Get(), PromoPicture::Of(featureTexture.Get()));
    PromoPicture::AddOpen(featureSprite.Get(), featureMarketUrl);
}

void MoreGame2017::SetExitPic() {
    if (!exitTexture) return;
    isExitPicReady = true;
    PromoPicture::Show(exitSprite.Get(), PromoPicture::Of(exitTexture.Get()));
    PromoPicture::AddOpen(exitSprite.Get(), exitMarketUrl);
}

void MoreGame2017::AddToScroller() {
    const int n = noOfMoreGames;
    // For n = 5 this is 2 * 340 + 340 = 1020; the product is taken in 64 bits so that a huge count
    // does not overflow int.
    if (ContentScorller) ContentScorller->sizeDelta = {0, static_cast<float>(static_cast<long long>(n / 2) * kRowHeight + kRowHeight)};
    if (n > 1 && MObj) {
        GameObject* previous = nullptr;
        for (int k = 1; k < n; ++k) {
            GameObject* item = Instantiate(MObj.Get(), MObj->transform()->parent());
            item->name = "MoreGame" + std::to_string(k);
            SetLocalPosition(*item, LocalPosition(*MObj));
            item->transform()->localScale = MObj->transform()->localScale;
            item->SetActive(true);
            items.push_back(item);
            auto picture = k < static_cast<int>(moreGamesTextues.size()) ? PromoPicture::Of(moreGamesTextues[k].Get())
                                                                          : nullptr;
            if (picture) {
                moreGameSprite[k] = picture;
                Image* image = item->GetComponentInChildren<Image>(true);
                PromoPicture::Show(image, picture);
                const std::string& link = moreGamesList[k - 1].marketUrl;
                // The small banner starts out with the first game, provided its picture arrived.
                if (k == 1 && SmallAd2017::instance) SmallAd2017::instance->SetPics(picture, link);
                PromoPicture::AddOpen(image, link);
                isMoreGameReady = true;
            }
            if (previous) {
                const float y = LocalPosition(*previous).y;
                // Even games sit to the right of the one before, odd ones start a new row: from a
                // template at (0, 0), games 2, 3 and 4 land at (402, 0), (0, -320) and (402,
                // -320).
                SetLocalPosition(*item, k % 2 == 0 ? Vector3(kColumnX, y, 0) : Vector3(0, y - kRowStep, 0));
            }
            previous = item;
        }
    }
    if (ParentObj && ContentScorller) ParentObj->transform()->SetParent(ContentScorller->transform(), false);
}
