/*
 * Downloads the pictures of the configured promoted games and puts them, with their store links,
 * on the feature, exit and list images. FetchData copies the configuration and starts three
 * routines: one for the feature picture, one for the exit picture, and MoreGamesRoutine for the
 * list. MoreGamesRoutine also does the placing for all three, using whatever the other two slots
 * hold by then, as it does not wait for those downloads. Slots, sprites and games are matched by
 * index.
 */
#include "promo/JMoreGameList.h"

#include "ads/AdsDataHelper.h"
#include "platform/FieldCodecs.h"
#include "promo/PictureDownload.h"
#include "promo/PromoPicture.h"
#include "promo/PromoSources.h"
#include "promo/SmallAd2017.h"

ZELVO_COMPONENT(JMoreGameList);

void JMoreGameList::Describe(Fields<JMoreGameList>& f) {
    f.field("GuiTextuerHolder", &JMoreGameList::GuiTextuerHolder)
     .field("exitSprite", &JMoreGameList::exitSprite).field("featureSprite", &JMoreGameList::featureSprite)
     .field("moreGameIcons", &JMoreGameList::moreGameIcons).field("exitPics", &JMoreGameList::exitPics)
     .field("downloadPics", &JMoreGameList::downloadPics)
     .message("OpenGame", &JMoreGameList::OpenGame).message("OpenUrl", &JMoreGameList::OpenUrl);
}

void JMoreGameList::Awake() {
    // The last component to wake is the one others reach; BigAd2017 takes its replacement game
    // through this pointer.
    instance = this;
    // A copy of a template would otherwise share the template's lists.
    fetchedList = std::make_shared<GameList>();
    _UnInstalledList = fetchedList;
}

void JMoreGameList::Initialize() { FetchData(); }

JMoreGameClass JMoreGameList::FromDetail(const MoreGameDetail& d) {
    JMoreGameClass g;
    g.comId = d.comId;
    g.gameId = d.appId;
    g.marketUrl = d.url;
    g.appExtraImageName = d.extraImageName;
    return g;
}

// images_Link must be set first. A gameId "abc" with the suffix "_2" gives a name ending in
// "abc_2.jpg".
std::string JMoreGameList::ListPicture(const JMoreGameClass& g) const {
    return images_Link + g.gameId + g.appExtraImageName + ".jpg";
}

void JMoreGameList::FetchData() {
    const AdsDataHelper* config = PromoSources::Config();
    if (!config) return;
    // Set before any routine starts, since they all build their file names from it.
    images_Link = PromoSources::ImageFolder();
    fetchedFeatureGame = FromDetail(config->featureGame);
    StartRoutine(FeatureImageRoutine());
    fetchedExitGame = FromDetail(config->exitGame);
    StartRoutine(ExitImageRoutine());
    noOfMoreGames = static_cast<int>(config->moreGameList.size());
    moreGamesTextues.assign(config->moreGameList.size(), nullptr);
    for (const MoreGameDetail& d : config->moreGameList) fetchedList->push_back(FromDetail(d));
    // Both names now point to one object, so a change made through either shows in both.
    _UnInstalledList = fetchedList;
    StartRoutine(MoreGamesRoutine());
}

// Returns to the fetched list and downloads its pictures again, after the routine's usual
// two-second wait. The feature and exit pictures are placed again too, but not downloaded again.
void JMoreGameList::StarCheckingUnInStallGames() {
    _UnInstalledList = fetchedList;
    StartRoutine(MoreGamesRoutine());
}

void JMoreGameList::OpenGame(int i) {
    // The index counts within the list in use, and one outside it is ignored.
    if (i < 0 || i >= static_cast<int>(_UnInstalledList->size())) return;
    PromoSources::OpenLink((*_UnInstalledList)[i].marketUrl);
}

void JMoreGameList::OpenUrl(const std::string& url) { PromoSources::OpenLink(url); }

Routine JMoreGameList::FeatureImageRoutine() {
    // The slot exists before its download ends, so SetFeaturePic can find it set while it still
    // has no picture.
    featureTexture = TextureSlot::Create(GuiTextuerHolder.Get());
    featureMarketUrl = fetchedFeatureGame.marketUrl;
    // Two names are handed over: the game's own feature picture, then its ordinary list picture.
    co_await Until(TextureSlot::Fetch(featureTexture.Get(), images_Link + fetchedFeatureGame.gameId + "feature.jpg",
                                      ListPicture(fetchedFeatureGame)));
}

Routine JMoreGameList::ExitImageRoutine() {
    exitTexture = TextureSlot::Create(GuiTextuerHolder.Get());
    exitMarketUrl = fetchedExitGame.marketUrl;
    co_await Until(TextureSlot::Fetch(exitTexture.Get(), images_Link + fetchedExitGame.gameId + "exitpic.jpg",
                                      ListPicture(fetchedExitGame)));
}

Routine JMoreGameList::MoreGamesRoutine() {
    // The list is read only after this wait, so one chosen in the meantime is the one downloaded.
    co_await Seconds(2);
    // The list may be replaced while the routine waits; keep the one it started with.
    const std::shared_ptr<GameList> list = _UnInstalledList;
    moreGamesTextues.assign(list->size(), nullptr);
    for (size_t i = 0; i < list->size(); ++i) {
        TextureSlot* slot = TextureSlot::Create(GuiTextuerHolder.Get());
        moreGamesTextues[i] = slot;
        // One at a time: the next download starts only when this one has finished.
        co_await Until(TextureSlot::Fetch(slot, ListPicture((*list)[i])));
    }
    co_await NextFrame();
    co_await NextFrame();
    SetFeaturePic();
    SetExitPic();
    AddToScroller();
}

void JMoreGameList::SetFeaturePic() {
    if (!featureTexture) return;
    // Raised even without a picture: the slot exists, its download may still be running.
    isFeaturePicReady = true;
    PromoPicture::Show(featureSprite.Get(), PromoPicture::Of(featureTexture.Get()));
    PromoPicture::AddOpen(featureSprite.Get(), fetchedFeatureGame.marketUrl);
}

void JMoreGameList::SetExitPic() {
    if (!exitTexture) return;
    // As for the feature picture, this says that the slot exists, not that its picture has
    // arrived.
    isExitPicReady = true;
    PromoPicture::Show(exitSprite.Get(), PromoPicture::Of(exitTexture.Get()));
    PromoPicture::AddOpen(exitSprite.Get(), fetchedExitGame.marketUrl);
}

void JMoreGameList::AddToScroller() {
    const GameList& list = *_UnInstalledList;
    moreGameSprite.resize(list.size());
    // Both bounds are needed: the slots were sized for the list the routine started with, and
    // _UnInstalledList may have been replaced since.
    for (size_t i = 0; i < list.size() && i < moreGamesTextues.size(); ++i) {
        auto picture = PromoPicture::Of(moreGamesTextues[i].Get());
        // A game without a picture is skipped but keeps its index, so later games do not move up
        // into its place.
        if (!picture) continue;
        moreGameSprite[i] = picture;
        const std::string& link = list[i].marketUrl;
        // A panel with fewer icon slots than games places only the games it has room for.
        Image* icon = i < moreGameIcons.size() ? moreGameIcons[i].Get() : nullptr;
        PromoPicture::Show(icon, picture);
        // The second game in the list also supplies the small ad; if its picture is missing, no
        // other game stands in.
        if (i == 1 && SmallAd2017::instance) SmallAd2017::instance->SetPics(picture, link);
        // Only the first four games get an exit tile and a download link. With six games, indexes
        // 4 and 5 get just their list icon.
        if (i <= 3) {
            Image* tile = i < exitPics.size() ? exitPics[i].Get() : nullptr;
            PromoPicture::Show(tile, picture);
            PromoPicture::AddOpen(tile, link);
            PromoPicture::AddOpen(i < downloadPics.size() ? downloadPics[i].Get() : nullptr, link);
        }
        PromoPicture::AddOpen(icon, link);
        // One placed picture is enough to raise this, and nothing here lowers it again.
        isMoreGameReady = true;
    }
}
