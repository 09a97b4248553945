/*
 * Keeps the local player's cards in their row and turns a selection into groups. The row follows
 * the order of the player's mCards; sorting and grouping change that order, then move the card
 * objects to match. Three records of a group have to agree: the player's mGroupedCards, the
 * numbers in mGroupIds and the melds in mPlayerMelds, from which the coloured bars are drawn. A
 * card whose object isn't found still takes up its place in the row.
 */
#include "table/local_hand.h"

#include "table/card_nodes.h"
#include "table/game_manager.h"

#include <algorithm>
#include <map>

namespace rummy {

namespace {

constexpr float SLOT_X = 60;
constexpr float ROW_LAYOUT_SECONDS = 0.55f;
constexpr float BAR_HEIGHT = 15;
constexpr float BAR_DROP = 80; ///< Below the middle of the row, over the cards' lower edge.
constexpr int LAST_GROUP_NUMBER = 12;
constexpr int GROUPED_FOR_DECLARE = 10;

} // namespace

std::size_t LocalHand::keyOf(const Card& card) {
    return CardNodes::keyOf(card);
}

Vec2 LocalHand::slot(int index) const {
    const Rect area = mTable.mPlayerTarget->rect();
    return {area.min.x + SLOT_X + static_cast<float>(GameManager::CARD_DISTANCE * index), area.centre().y};
}

// The dragged card takes no place, and the place at mGapIndex is left free. With A B C D, C
// dragged and a gap at 1, A goes to 0, B to 2 and D to 3. A gap of -1 matches no place, so the row
// closes up.
void LocalHand::realignCards(float seconds) {
    GameManager& table = mTable;
    int place = 0;
    for (const Card& card : table.localPlayer().mCards) {
        if (mDragged == card) continue;
        if (place == mGapIndex) ++place;
        if (CardObject* object = table.cards.find(card)) {
            Node& node = object->node();
            node.setSiblingIndex(static_cast<std::size_t>(place));
            // A card under another node gets its sibling index but no slide, since slot() is a
            // point of the hand area.
            if (node.parent() == table.mPlayerTarget)
                table.cards.slide(*object, *table.mPlayerTarget, slot(place), seconds);
        }
        ++place;
    }
}

void LocalHand::onSort() {
    mTable.mSortBtn->setActive(false);
    sort();
}

void LocalHand::sort() {
    mTable.localPlayer().sort();
    mTable.start(sortAndSwapCardPositions());
}

// Needs mCards in its new order already. Unlike in realignCards(), a dragged card keeps its index
// here, so its slot stays open while the others slide.
Steps LocalHand::sortAndSwapCardPositions() {
    GameManager& table = mTable;
    Player& local = table.localPlayer();
    int index = 0;
    for (const Card& card : local.mCards) {
        if (CardObject* object = table.cards.find(card)) {
            object->node().setActive(true);
            object->node().setSiblingIndex(static_cast<std::size_t>(index));
            if (mDragged != card)
                table.cards.slide(*object, *table.mPlayerTarget, slot(index), ROW_LAYOUT_SECONDS);
        }
        ++index;
    }
    if (local.mCards.size() > GameManager::NUM_OF_CARDS) table.services().cards.mSelectable = true;
    if (local.mIsTurn) makeCardsDraggable(true);
    co_await nextFrame();
}

void LocalHand::onGroup() {
    GameManager& table = mTable;
    if (table.mSelectedCards.size() < MIN_MELD_SIZE) {
        table.startHint("Select at least 3 cards to group", 2.5f);
        return;
    }
    group();
    // Cleared only now, because group() reads the selection as the new group's members.
    table.mSelectedCards.clear();
}

// Picked cards come in as 0 and every group then moves up by one, so the newest is 1. With groups
// 1, 2 and 3 and cards picked from 2, group 2 is dissolved, the others become 2 and 4, and
// compacting makes them 2 and 3. The order of calls matters: groupMeld() needs the final numbers,
// and the bars need both the melds and the rewritten mCards.
void LocalHand::group() {
    removeCardsFromExistingGroups();
    Player& local = mTable.localPlayer();
    for (const Card& card : local.mGroupedCards) {
        setGroupId(card, groupId(card) + 1);
        if (CardObject* object = mTable.cards.find(card)) object->forceSelect(false);
    }
    // Numbers are compacted, so that groups made long ago still count.
    std::map<int, int> renumbered;
    for (const Card& card : local.mGroupedCards) renumbered.emplace(groupId(card), 0);
    int next = 1;
    // A std::map runs in ascending key order, so the groups stay ordered from newest to oldest.
    for (auto& [old, number] : renumbered) number = next++;
    for (const Card& card : local.mGroupedCards) setGroupId(card, renumbered.at(groupId(card)));

    local.mPlayerMelds.clear();
    const int placed = groupMeld();
    moveGroupedCards();
    const int ungrouped = moveUngroupedCards(placed);
    addMeldStateImages();
    showDeclareButton(ungrouped);
}

// Picking one card of an old group dissolves the whole group; its unpicked cards become loose. The
// selection is reversed because each card is inserted at the front: A, B, C go in as C, B, A and
// stand as A, B, C before the older groups.
void LocalHand::removeCardsFromExistingGroups() {
    GameManager& table = mTable;
    Cards& grouped = table.localPlayer().mGroupedCards;
    std::reverse(table.mSelectedCards.begin(), table.mSelectedCards.end());
    for (const Card& card : table.mSelectedCards) {
        if (contains(grouped, card)) {
            const int oldGroup = groupId(card);
            std::erase_if(grouped,
                          [this, oldGroup](const Card& other) { return groupId(other) == oldGroup; });
        }
        if (CardObject* object = table.cards.find(card)) {
            object->mSelected = false;
            object->forceSelect(false);
        }
        setGroupId(card, 0);
        grouped.insert(grouped.begin(), card);
    }
}

// Returns how many cards went into melds. A group below MIN_MELD_SIZE makes no meld and isn't
// counted.
int LocalHand::groupMeld() {
    GameManager& table = mTable;
    Player& local = table.localPlayer();
    int child = 0;
    for (int number = 0; number <= LAST_GROUP_NUMBER; ++number) {
        Cards members;
        for (const Card& card : local.mGroupedCards)
            if (groupId(card) == number) members.push_back(card);
        if (members.size() < MIN_MELD_SIZE) continue;
        Meld meld;
        for (const Card& card : members) {
            meld.addCard(card);
            if (CardObject* object = table.cards.find(card))
                object->node().setSiblingIndex(static_cast<std::size_t>(child));
            ++child;
        }
        local.mPlayerMelds.push_back(meld);
    }
    return child;
}

void LocalHand::moveGroupedCards() {
    GameManager& table = mTable;
    int index = 0;
    for (const Card& card : table.localPlayer().mGroupedCards) {
        if (CardObject* object = table.cards.find(card))
            table.cards.place(*object, *table.mPlayerTarget, slot(index));
        ++index;
    }
}

// `first` is a sibling index, while the slots go on after all the grouped cards. The row starts as
// a copy of mGroupedCards, so a card that leaves the hand must leave that list too, or it would
// return to mCards here.
int LocalHand::moveUngroupedCards(int first) {
    GameManager& table = mTable;
    Player& local = table.localPlayer();
    // The hand's own order follows the row: the groups first, newest on the left, then the rest.
    Cards row = local.mGroupedCards;
    int index = static_cast<int>(row.size());
    int ungrouped = 0;
    for (const Card& card : local.mCards) {
        if (contains(local.mGroupedCards, card)) continue;
        if (CardObject* object = table.cards.find(card)) {
            object->node().setSiblingIndex(static_cast<std::size_t>(first + ungrouped));
            table.cards.place(*object, *table.mPlayerTarget, slot(index));
        }
        // Leftovers of a dissolved group still carry its number until this clears it.
        setGroupId(card, -1);
        row.push_back(card);
        ++index;
        ++ungrouped;
    }
    local.mCards = row;
    return ungrouped;
}

void LocalHand::addMeldStateImages() {
    GameManager& table = mTable;
    destroyGroupBars();
    Player& local = table.localPlayer();
    const Validator validator = table.validator();
    const Rect area = table.mPlayerTarget->rect();
    float x = area.min.x - 5;
    const float y = area.centre().y - BAR_DROP;
    for (std::size_t m = 0; m < local.mPlayerMelds.size(); ++m) {
        const Meld& meld = local.mPlayerMelds[m];
        const int cards = meld.getCardCount();
        Node& bar = table.mGroupImgPrefab.instantiate(*table.mPlayerTarget);
        const MeldState kind = validator.judge(meld).mState;
        Color colour = GameManager::mNonMeldColor;
        if (kind == MeldState::PURE_SEQ) colour = GameManager::mPureSequenceColor;
        if (kind == MeldState::IMPURE_SEQ) colour = GameManager::mImpureSeqColor;
        if (kind == MeldState::SET) colour = GameManager::mSetColor;
        if (kind == MeldState::JOKER_MELD) colour = GameManager::mJokerMeldColor;
        if (auto* image = bar.get<Image>()) image->setColor(colour);
        // Three cards give 2 steps and a width of 2 * CARD_DISTANCE + 82. Thirteen cards count 13
        // steps, as fourteen do. With no loose cards, the last bar grows by 48, or shrinks by 25
        // at 13 steps.
        const int steps = cards == 13 ? 13 : cards - 1;
        auto width = static_cast<float>(GameManager::CARD_DISTANCE * steps + 82);
        const bool isLast = m + 1 == local.mPlayerMelds.size();
        if (isLast && local.mCards.size() == local.mGroupedCards.size())
            width += steps == 13 ? -25.0f : 48.0f;
        bar.setName(meld.toString());
        bar.setScale(Vec2(1));
        // With the pivot on the left edge, x is where the bar begins; the next one overlaps its
        // end by 7.
        bar.setPivot(Vec2(0, 0.5f));
        bar.setSizeDelta(Vec2(width, BAR_HEIGHT));
        bar.setLocalPosition(Vec2(x, y));
        bar.setActive(true);
        mGroupImgs.push_back(&bar);
        x += width - 7;
    }
}

// Of 14 cards, 4 loose ones leave 10 grouped and show the button; 5 leave 9 and hide it.
void LocalHand::showDeclareButton(int ungrouped) {
    const int grouped = static_cast<int>(mTable.localPlayer().mCards.size()) - ungrouped;
    mTable.mDeclareBtn->setActive(grouped >= GROUPED_FOR_DECLARE);
}

// Erasing first keeps a card selected twice as one entry, moved to the end. The order of selection
// becomes the order within the group.
void LocalHand::setSelected(const Card& card, bool isSelected) {
    GameManager& table = mTable;
    std::erase(table.mSelectedCards, card);
    if (isSelected) table.mSelectedCards.push_back(card);
    if (CardObject* object = table.cards.find(card)) {
        object->mSelected = isSelected;
        object->forceSelect(isSelected);
    }
}

void LocalHand::deselectAll() {
    // A copy, because setSelected() erases from mSelectedCards during the walk.
    const std::vector<Card> selected = mTable.mSelectedCards;
    for (const Card& card : selected) setSelected(card, false);
    mTable.mSelectedCards.clear();
}

void LocalHand::makeCardsDraggable(bool state) {
    makeCardsDraggable(std::nullopt, state, 0);
}

// An empty `except` differs from every card, so none is spared. The lambda copies `except` and
// `state` because it may run after this call has returned; it then walks the hand as it is at that
// moment.
void LocalHand::makeCardsDraggable(const std::optional<Card>& except, bool state, float delay) {
    GameManager& table = mTable;
    auto apply = [&table, except, state] {
        for (const Card& card : table.localPlayer().mCards)
            if (except != card)
                if (CardObject* object = table.cards.find(card)) object->mIsDraggable = state;
    };
    if (delay <= 0)
        apply();
    else
        table.after(delay, apply);
}

// 0 marks a card not grouped since the last reset, -1 one that a grouping left out; both are
// loose.
std::vector<Card> LocalHand::ungroupedCards() const {
    std::vector<Card> loose;
    for (const Card& card : mTable.localPlayer().mCards)
        if (groupId(card) <= 0) loose.push_back(card);
    return loose;
}

// The number is kept twice, here and on the card object; groupId() reads the array. at() throws
// for a key beyond its end.
void LocalHand::setGroupId(const Card& card, int id) {
    mGroupIds.at(keyOf(card)) = id;
    if (CardObject* object = mTable.cards.find(card)) object->mGroupId = id;
}

void LocalHand::resetGroups() {
    mGroupIds.fill(0);
    mDragged.reset();
    mGapIndex = -1;
}

void LocalHand::destroyGroupBars() {
    for (Node* bar : mGroupImgs) bar->destroy();
    mGroupImgs.clear();
}

// The bars stay in mGroupImgs, so destroyGroupBars() can still remove them.
void LocalHand::hideGroupBars() {
    for (Node* bar : mGroupImgs) bar->setActive(false);
}

} // namespace rummy
