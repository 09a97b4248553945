#pragma once

#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "engine/toolkit/canvas_scaler.h"
#include "engine/toolkit/layout_groups.h"
#include "hub/game.h"

namespace rummy {
inline namespace VantoUiFramework {

/// Adapts its node to the screen when it is shown, and again whenever the window changes.
class ScreenFitter : public Component {
public:
    using Component::Component;

protected:
    virtual void fit() = 0;

private:
    void onEnable() final;
};

/// Chooses the canvas's reference height among those for 16:9, 16:10 and 4:3.
class UIRootScaler final : public ScreenFitter {
public:
    UIRootScaler(Node& owner, const Log& log) : ScreenFitter(owner), mLog(log) {}

    void load(const Fields& fields) override;

private:
    void fit() override;

    const Log& mLog;
    CanvasScaler* canvasScaler = nullptr;
    int tenXNinHeight = 0;
    int tenXSixtenHeight = 0;
    int fourXThreeHeight = 0;
};

RUMMY_NAMED_ENUM(Orientation, Landscape, portrait)

/// Chooses the canvas's reference height from a list of known screens; any other counts as 16:9.
class UIRootScaler2 final : public ScreenFitter {
public:
    using ScreenFitter::ScreenFitter;

    void load(const Fields& fields) override;

private:
    void fit() override;
    int heightFor(std::string_view aspect) const;

    CanvasScaler* canvasScaler = nullptr;
    Orientation orientation = Orientation::Landscape;
    int Eighteen_X_Nine = 0;
    int Sixteen_X_Nine = 0;
    int Sixteen_X_Ten = 0;
    int Four_X_Three = 0;
    int Three_X_Two = 0;
    bool addSafeAreaMultiplier = false;
};

/// Keeps a full-screen panel clear of notches and rounded corners.
class SafeArea final : public ScreenFitter {
public:
    using ScreenFitter::ScreenFitter;

    void load(const Fields& fields) override;

private:
    void onCreate() override { fit(); }
    void fit() override;

    bool mConformX = true;
    bool mConformY = true;
    Screen mLastScreen;
};

/// A table with one set of measures for an upright screen and another for a wide one.
class TableLayoutGroupDuelLayout final : public TableLayoutGroup {
public:
    struct TableValues {
        std::vector<int> columnSizes;
        int columnSpace = 0;
        int rowSpace = 0;
        int rowHeight = 0;

        void load(const Record& record);
    };

    TableLayoutGroupDuelLayout(Node& owner, const Game& game, const Log& log)
        : TableLayoutGroup(owner), mGame(game), mLog(log) {}

    void load(const Fields& fields) override;

private:
    void onEnable() override;

    const Game& mGame;
    const Log& mLog;
    TableValues portraitSetting;
    TableValues landscapeSetting;
};

} // namespace VantoUiFramework
} // namespace rummy
