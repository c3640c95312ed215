/*
 * Keeps a small banner with one promoted game. SetPics gives it its first picture and link and
 * switches it on; until then GetANewPic does nothing. After that Close and DeTween both draw a
 * random game from JMoreGameList, using the same index for picture and link.
 */
#include "promo/SmallAd2017.h"

#include "platform/FieldCodecs.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "promo/JMoreGameList.h"
#include "promo/PromoPicture.h"
#include "promo/PromoSources.h"

ZELVO_COMPONENT(SmallAd2017);

void SmallAd2017::Describe(Fields<SmallAd2017>& f) {
    f.field("adPic", &SmallAd2017::adPic)
     .message("Close", &SmallAd2017::Close).message("OpenUrl", &SmallAd2017::OpenUrl);
}

void SmallAd2017::Awake() { instance = this; }

void SmallAd2017::SetPics(std::shared_ptr<const Sprite> newSprite, const std::string& urlToOpen) {
    canShow = true;
    PromoPicture::Show(adPic.Get(), std::move(newSprite));
    PromoPicture::AddOpen(adPic.Get(), urlToOpen);
    if (JMoreGameList::instance) currentMoreGameCount = static_cast<int>(JMoreGameList::instance->_UnInstalledList->size());
}

void SmallAd2017::GetANewPic() {
    if (!canShow) return;
    // The count was stored when SetPics ran, so the drawn index is checked against both lists as
    // they are now.
    const int k = Random::Range(0, currentMoreGameCount);
    JMoreGameList* catalogue = JMoreGameList::instance.Get();
    if (!catalogue || k < 0 || k >= static_cast<int>(catalogue->moreGameSprite.size())) return;
    const auto& picture = catalogue->moreGameSprite[k];
    // A game whose picture failed leaves the banner as it was, link included.
    if (!picture || k >= static_cast<int>(catalogue->_UnInstalledList->size())) return;
    PromoPicture::Show(adPic.Get(), picture);
    if (!adPic) return;
    if (Button* button = adPic->gameObject->GetComponent<Button>()) {
        // AddOpen only adds actions, so without this a tap would open the earlier game as well.
        button->RemoveAllListeners();
        PromoPicture::AddOpen(button, (*catalogue->_UnInstalledList)[k].marketUrl);
    }
}

void SmallAd2017::Close() { GetANewPic(); }

void SmallAd2017::DeTween() { GetANewPic(); }

void SmallAd2017::OpenUrl(const std::string& url) { PromoSources::OpenLink(url); }
