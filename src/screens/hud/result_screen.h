#pragma once

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "hub/game.h"
#include "services/achievements_manager.h"
#include "services/ads_manager.h"
#include "services/play_fab_records.h"
#include "services/player_profile.h"
#include "table/cards/card_factory.h"
#include "table/table_hud.h"

#include <optional>

namespace rummy {

/// The table of every seat's hand after a hand ends: one row for each seat, winner first, with the name, the
/// picture, the coins won or the points lost, and the seat's groups as small face-up cards.
class ResultScreen final : public Component, public ResultTable {
public:
    /// What a seat that dropped out before it declared pays, whatever its cards; one that declared first
    /// pays what its declaration cost.
    static constexpr int DROPPED_POINTS = 80;
    static constexpr std::size_t LONGEST_NAME = 15;

    ResultScreen(Node& owner, const Game& game, PlayerProfile& profile, AchievementsManager& achievements,
                 PlayFabRecords& records, SharedCardState& cards, AdsManager& ads, const Log& log)
        : Component(owner), mGame(game), mProfile(profile), mAchievements(achievements), mRecords(records),
          mCards(cards), mAds(ads), mLog(log) {}

    bool isShowing() const override { return mIsShowing; }
    void setPlayers(std::vector<Player>& players, const ResultInfo& info) override;
    void hide() override;

    /// Whether the local seat won the hand shown last.
    bool localSeatWon() const { return mInfo && mInfo->mRoundWinner == mInfo->mLocalId; }

    /// A name as the table shows it: whole up to 15 characters, else cut to 14 and "...", in capitals.
    static std::string displayName(std::string_view name);

    const std::vector<Node*>& rows() const { return mPlayerRows; }

    void load(const Fields& fields) override;

private:
    void onCreate() override;

    void fillRow(Node& row, const Player& player, const PictureRef& picture) const;
    void setCards(const Player& player, Node& row) const;
    /// The space between two groups of a row, narrower for hands of many groups, so that they fit.
    static float meldGap(const std::vector<Meld>& melds);
    void unlockAchievements();

    const Game& mGame;
    PlayerProfile& mProfile;
    AchievementsManager& mAchievements;
    PlayFabRecords& mRecords;
    SharedCardState& mCards;
    AdsManager& mAds;
    const Log& mLog;

    std::vector<Player> mPlayers; ///< The seats in the order of the rows.
    Node* mResultScreen = nullptr;
    Node* mPlayersView = nullptr;
    Prefab mRowPrefab;
    CardFactory* mFactory = nullptr;
    bool mIsShowing = false;
    std::vector<Node*> mPlayerRows;
    std::optional<ResultInfo> mInfo;
};

} // namespace rummy
