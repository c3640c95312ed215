#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Sprite.h"
#include "platform/XmlDocument.h"
#include "promo/MoreGameClass.h"
#include "promo/TextureSlot.h"

// A self-contained more-games list read from an XML document: a featured game, an exit game
// and numbered list games laid out in two scrolling columns.
class MoreGame2017 : public Component {
public:
    static inline Ref<MoreGame2017> instance;

    Ref<RectTransform> ContentScorller;
    Ref<GameObject> ParentObj;
    Ref<GameObject> MObj;
    std::vector<MoreGameClass> moreGamesList;
    // Index k holds list game k (from 1); index 0 stays empty.
    std::vector<Ref<TextureSlot>> moreGamesTextues;
    Ref<TextureSlot> exitTexture;
    Ref<TextureSlot> featureTexture;
    Ref<GameObject> GuiTextuerHolder;
    std::string exitMarketUrl;
    std::string featureMarketUrl;
    int noOfMoreGames = 5;
    std::string url;
    std::string images_Link;
    std::string market_Link = "market://details?id=";
    Ref<Image> exitSprite;
    Ref<Image> featureSprite;
    bool isExitPicReady = false;
    bool isFeaturePicReady = false;
    bool isMoreGameReady = false;
    std::vector<std::shared_ptr<const Sprite>> moreGameSprite;
    // On its page the list stands in for the catalogue: when the game reads a document, the
    // catalogue's part of the page is hidden and the list's own shown, so one list is on screen.
    Ref<GameObject> replacedContent;
    Ref<GameObject> listContent;
    // For tools that print the list: the items AddToScroller made, in list order; whether the
    // fetch routine has ended, and the path where a document stopped it early.
    std::vector<Ref<GameObject>> items;
    bool finished = false;
    std::string stoppedAt;

    void Awake() override;
    // Reads the list named on the command line, when there is one.
    void Start() override;

    void Initialize(std::shared_ptr<const XmlDocument> xmlDoc);
    void OpenUrl(const std::string& url);

    void SetFeaturePic();
    void SetExitPic();
    void AddToScroller();

    static void Describe(Fields<MoreGame2017>& f);

private:
    Routine FetchRoutine(std::shared_ptr<const XmlDocument> doc);
    void StopAt(const std::string& path);
};
