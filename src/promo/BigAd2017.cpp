/*
 * Downloads a promoted game's picture, shows it on the full-screen ad and the news panel, and
 * links both and the news button to the game's store page. FetchData fills the list from the
 * configuration and starts DownloadRoutine, which ends in AddImages. StarCheckingUnInStallGames
 * and CallBackFinishWork choose the list again and start the same routine. _UnInstalledList is the
 * list in use and may be the very object fetchedList points to.
 */
#include "promo/BigAd2017.h"

#include "ads/AdsDataHelper.h"
#include "ads/JAdsHandler.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "promo/JMoreGameList.h"
#include "promo/PromoPicture.h"
#include "promo/PromoSources.h"

ZELVO_COMPONENT(BigAd2017);

void BigAd2017::Describe(Fields<BigAd2017>& f) {
    f.field("GuiTextuerHolder", &BigAd2017::GuiTextuerHolder).field("playMod", &BigAd2017::playMod)
     .field("canclickable", &BigAd2017::canclickable).field("bigAdPic", &BigAd2017::bigAdPic)
     .field("newsAdPic", &BigAd2017::newsAdPic).field("checkNowNewsButton", &BigAd2017::checkNowNewsButton)
     .message("OpenAd", &BigAd2017::OpenAd).message("OpenUrl", &BigAd2017::OpenUrl);
}

void BigAd2017::Awake() {
    // A copy of a template would otherwise share the template's lists.
    fetchedList = std::make_shared<GameList>();
    _UnInstalledList = fetchedList;
}

void BigAd2017::Initialize() {
    DontDestroyOnLoad(gameObject);
    // A new list, so that a second call does not add the game twice.
    fetchedList = std::make_shared<GameList>();
    FetchData();
}

void BigAd2017::FetchData() {
    const AdsDataHelper* config = PromoSources::Config();
    if (!config) return;
    maxCount = 1;
    moreGamesTextues.assign(1, nullptr);
    JMoreGameClass g;
    g.comId = config->bigAdGame.comId;
    g.gameId = config->bigAdGame.appId;
    g.marketUrl = config->bigAdGame.url;
    g.appExtraImageName = config->bigAdGame.extraImageName;
    fetchedList->push_back(std::move(g));
    _UnInstalledList = fetchedList;
    StartRoutine(DownloadRoutine());
}

void BigAd2017::ShowBigAd() {
    if (bigAdPic) bigAdPic->gameObject->SetActive(true);
    currentUrlNo = 0;
    // Taken from the list in use, so the link is set even when no picture has arrived.
    if (JAdsHandler::instance && !_UnInstalledList->empty())
        JAdsHandler::instance->closeUrl = _UnInstalledList->front().marketUrl;
}

void BigAd2017::OpenAd() { PromoSources::OpenLink(lastBigAdUrl); }

void BigAd2017::OpenUrl(const std::string& url) { PromoSources::OpenLink(url); }

void BigAd2017::StarCheckingUnInStallGames() {
    _UnInstalledList = fetchedList;
    StartRoutine(DownloadRoutine());
}

void BigAd2017::CallBackFinishWork() {
    // After FetchData this is fetchedList itself, so that list empties too.
    _UnInstalledList->clear();
    // A separate object, so the game pushed below does not end up in fetchedList. With no game to
    // push, AddImages finds the list empty and leaves canShow false.
    _UnInstalledList = std::make_shared<GameList>();
    if (JMoreGameList::instance && !JMoreGameList::instance->_UnInstalledList->empty())
        _UnInstalledList->push_back(JMoreGameList::instance->_UnInstalledList->front());
    StartRoutine(DownloadRoutine());
}

Routine BigAd2017::DownloadRoutine() {
    // The copied pointer keeps this list alive if _UnInstalledList is replaced during a download.
    // The loop reads the size afresh each time, because CallBackFinishWork may clear this same
    // list meanwhile.
    const std::shared_ptr<GameList> list = _UnInstalledList;
    const std::string base = PromoSources::ImageFolder();
    moreGamesTextues.assign(list->size(), nullptr);
    for (size_t i = 0; i < list->size(); ++i) {
        const JMoreGameClass& g = (*list)[i];
        // With gameId "abc", playMod "X" and appExtraImageName "_2", the two names end in
        // "abcBigAdV1X.jpg" and "abcBigAdV1X_2.jpg".
        const std::string stem = base + g.gameId + "BigAdV1" + playMod;
        TextureSlot* slot = TextureSlot::Create(GuiTextuerHolder.Get());
        moreGamesTextues[i] = slot;
        co_await Until(TextureSlot::Fetch(slot, stem + ".jpg", stem + g.appExtraImageName + ".jpg"));
    }
    AddImages();
}

void BigAd2017::AddImages() {
    // Lowered first, so each early return below leaves it false.
    canShow = false;
    if (moreGamesTextues.empty() || _UnInstalledList->empty()) return;
    // Only the first slot is shown, although the routine downloads a picture for each game in the
    // list.
    auto picture = PromoPicture::Of(moreGamesTextues.front().Get());
    if (!picture) return;
    PromoPicture::Show(bigAdPic.Get(), picture);
    PromoPicture::Show(newsAdPic.Get(), picture);
    lastBigAdUrl = _UnInstalledList->front().marketUrl;
    PromoPicture::AddOpen(bigAdPic.Get(), lastBigAdUrl);
    PromoPicture::AddOpen(newsAdPic.Get(), lastBigAdUrl);
    PromoPicture::AddOpen(checkNowNewsButton.Get(), lastBigAdUrl);
    canShow = true;
}
