#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Sprite.h"
#include "promo/JMoreGameClass.h"
#include "promo/TextureSlot.h"

class MoreGameDetail;

// Turns the configuration's promoted games into tappable pictures: the featured game, the
// exit-page game and the more-games list, with readiness flags for the overlay.
class JMoreGameList : public Component {
public:
    using GameList = std::vector<JMoreGameClass>;

    static inline Ref<JMoreGameList> instance;

    int noOfMoreGames = 5;
    std::vector<Ref<TextureSlot>> moreGamesTextues;
    std::vector<std::shared_ptr<const Sprite>> moreGameSprite;
    std::string images_Link;
    std::shared_ptr<GameList> fetchedList = std::make_shared<GameList>();
    JMoreGameClass fetchedFeatureGame;
    JMoreGameClass fetchedExitGame;
    Ref<GameObject> GuiTextuerHolder;
    // The list the panel, the tiles and the small banner use: the very same list as fetchedList.
    std::shared_ptr<GameList> _UnInstalledList = fetchedList;
    Ref<TextureSlot> exitTexture;
    Ref<TextureSlot> featureTexture;
    std::string exitMarketUrl;
    std::string featureMarketUrl;
    bool isExitPicReady = false;
    bool isFeaturePicReady = false;
    bool isMoreGameReady = false;
    Ref<Image> exitSprite;
    Ref<Image> featureSprite;
    std::vector<Ref<Image>> moreGameIcons;
    std::vector<Ref<Image>> exitPics;
    std::vector<Ref<Image>> downloadPics;

    void Awake() override;

    void Initialize();
    void FetchData();
    void StarCheckingUnInStallGames();
    void OpenGame(int i);
    void OpenUrl(const std::string& url);

    void SetFeaturePic();
    void SetExitPic();
    void AddToScroller();

    static void Describe(Fields<JMoreGameList>& f);

private:
    static JMoreGameClass FromDetail(const MoreGameDetail& d);
    std::string ListPicture(const JMoreGameClass& g) const;
    Routine FeatureImageRoutine();
    Routine ExitImageRoutine();
    Routine MoreGamesRoutine();
};
