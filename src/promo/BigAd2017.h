#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "promo/JMoreGameClass.h"
#include "promo/TextureSlot.h"

// The full-screen promo ad of the configuration's big-ad game; its picture also fills the
// news panel.
class BigAd2017 : public Component {
public:
    using GameList = std::vector<JMoreGameClass>;

    bool canShow = false;
    std::vector<Ref<TextureSlot>> moreGamesTextues;
    Ref<GameObject> GuiTextuerHolder;
    std::shared_ptr<GameList> fetchedList = std::make_shared<GameList>();
    std::string playMod;
    // When true the first close tap of a run opens the store link instead of closing.
    bool canclickable = false;
    int maxCount = 6;
    Ref<Image> bigAdPic;
    Ref<Image> newsAdPic;
    Ref<Button> checkNowNewsButton;
    int currentUrlNo = 0;
    std::string lastBigAdUrl;
    std::shared_ptr<GameList> _UnInstalledList = fetchedList;

    void Awake() override;

    void Initialize();
    void FetchData();
    void ShowBigAd();
    void OpenAd();
    void OpenUrl(const std::string& url);
    void StarCheckingUnInStallGames();
    void CallBackFinishWork();
    void AddImages();

    static void Describe(Fields<BigAd2017>& f);

private:
    Routine DownloadRoutine();
};
