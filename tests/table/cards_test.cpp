/*
 * Tests one card at a time: how it reacts to selection, flips and animation ends, how a tutorial
 * card is dressed from scene fields, and how the factory dresses and deals cards. The cards are
 * built from the same small YAML template, `CARD`, registered with the loader as a prefab and
 * instantiated on the stage. An `EmptyTable` supplies a running game without its usual scene, so
 * the cards a test looks at are its own. What a card displays is read mainly from the active flags
 * of its named parts, so the part names in the template must match those the code looks up.
 */
#include "rules/deck.h"
#include "table/cards/card_factory.h"
#include "table/cards/tutorial_card.h"
#include "tests/support/game/test_game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

using ::testing::ElementsAre;

/// A card template with every part that the code addresses by name.
constexpr const char* CARD = R"(
name: card
size: [140, 190]
CardParts: {}
children:
  - {name: cardBack, anchor: Fill, Image: {picture: cards/back_blue}}
  - name: cardFace
    anchor: Fill
    Image: {picture: cards/face}
    children:
      - {name: letter_top_left, size: [30, 30], Label: {font: text, text: "?"}}
      - {name: letter_bottom_left, size: [20, 20], Image: {}}
      - {name: letter_top_right, size: [20, 20], Image: {}}
      - {name: char_normal, size: [60, 60], Image: {}}
      - {name: face_card, size: [100, 140], Image: {}}
      - {name: joker_card, size: [100, 140], Image: {}}
      - {name: jokerIcon, size: [20, 20]}
      - {name: jokerIconTop, size: [20, 20]}
      - {name: colorTint, anchor: Fill, active: false, Image: {picture: cards/tint}}
      - {name: groupColor, active: false, Image: {}, children: [{name: groupBegin}]}
)";

// Throws on text that does not parse, so a mistyped card stops the test and names the text.
Card cardOf(std::string_view text) {
    const std::optional<Card> card = Card::parse(text);
    if (!card) throw std::invalid_argument(std::string(text));
    return *card;
}

// `part` is a path below the card, such as `cardFace/colorTint`. The result of `find` is used
// unchecked, so the part has to exist in the template.
bool isShown(const Node& card, std::string_view part) {
    return card.find(part)->isActive();
}

/// A game whose own scenes, and their cards, are off the stage.
class EmptyTable : public TestGame {
public:
    EmptyTable() {
        engine().loader.prefab("test/nothing", Data::parse("{name: nothing}", "test/nothing"));
        engine().scenes.replace("test/nothing");
        run();
    }
};

class CardObjectTest : public ::testing::Test {
protected:
    // The card gets the app's own shared card state, so a test that changes `game.app().cards`
    // changes what this card sees.
    CardObjectTest() {
        game.engine().loader.prefab("test/card", Data::parse(CARD, "test/card"));
        Node& made = game.engine().loader.prefab("test/card").instantiate(game.engine().stage.root());
        card = &made.add<CardObject>(cardOf("q,s, 1"), game.app().cards);
        game.run();
    }

    bool isTinted() const { return isShown(card->node(), "cardFace/colorTint"); }
    // Needs the face on and the back off. A false result therefore does not prove that the back is
    // showing.
    bool showsFace() const { return isShown(card->node(), "cardFace") && !isShown(card->node(), "cardBack"); }

    EmptyTable game;
    // Not owned: the component lives on a node of the game's stage.
    CardObject* card = nullptr;
};

TEST_F(CardObjectTest, OnlyACardInAHandCanBeSelectedAndOnlyWhileSelectionIsAllowed) {
    // A reference, so the assignments below reach the state that the card consults.
    bool& selectable = game.app().cards.mSelectable;
    selectable = false;
    card->mIsPlayerCard = true;
    EXPECT_FALSE(card->select());
    card->setSelected(true);
    EXPECT_FALSE(isTinted());
    EXPECT_FALSE(card->mSelected);

    selectable = true;
    card->mIsPlayerCard = false; // on the open pile
    // A card outside the hand stays untinted even though selection is now allowed: neither
    // `setSelected` nor `select` gets past `mIsPlayerCard`.
    card->setSelected(true, true);
    EXPECT_FALSE(card->select());
    EXPECT_FALSE(isTinted());

    card->mIsPlayerCard = true;
    EXPECT_TRUE(card->select());
    EXPECT_TRUE(isTinted());
    EXPECT_TRUE(card->mSelected);
    // `select` toggles and returns the new state, so false here means that the card was
    // deselected, while the false results further up mean that selection was refused.
    EXPECT_FALSE(card->select());
    EXPECT_FALSE(isTinted());
    EXPECT_FALSE(card->mSelected);

    card->setSelected(true);
    EXPECT_TRUE(isTinted());
    EXPECT_TRUE(card->mSelected);
    // The toggle's memory, `state`, is separate from `mSelected`: the second `select` left it
    // false, and `setSelected(true)` changes the tint and `mSelected` without it.
    EXPECT_FALSE(card->state) << "setSelected leaves the toggle alone";

    selectable = false;
    // `forceSelect` gets through while selection is disallowed, but changes the tint alone:
    // `mSelected` keeps the true from before, so the two may differ afterwards.
    card->forceSelect(false);
    EXPECT_FALSE(isTinted());
    EXPECT_TRUE(card->mSelected);
}

TEST_F(CardObjectTest, AFlipShowsTheFaceOnceTheCardIsNearlyEdgeOn) {
    CardFactory::turnFaceDown(*card);
    // The limit is tested from both sides: at 84 degrees the back stays, at 85 the face comes on
    // and `mIsFaceUpdated` records that the swap is done.
    card->node().setEulerAngles({0, 84, 0});
    card->onRotate();
    EXPECT_FALSE(showsFace());
    card->node().setEulerAngles({0, 85, 0});
    card->onRotate();
    EXPECT_TRUE(showsFace());
    EXPECT_TRUE(card->mIsFaceUpdated);

    // The rest of the same flip leaves the card alone.
    CardFactory::turnFaceDown(*card);
    // Well past 85 degrees, yet the face stays off, because `mIsFaceUpdated` is still true:
    // `turnFaceDown` does not clear it.
    card->node().setEulerAngles({0, 120, 0});
    card->onRotate();
    EXPECT_FALSE(showsFace());

    // A card that may not show its face never does.
    card->mIsFaceUpdated = false;
    // With `mIsFaceUpdated` cleared and the card still at 120 degrees, `mIsFaceVisible` is what
    // keeps the face hidden.
    card->mIsFaceVisible = false;
    card->onRotate();
    EXPECT_FALSE(showsFace());
}

TEST_F(CardObjectTest, EachAnimationEndRaisesItsOwnEvent) {
    SharedCardState& shared = game.app().cards;
    std::vector<std::string> raised;
    const Lifetime listening;
    // Makes a handler that notes its event's name. The name is captured by value because the
    // parameter is gone by the time the event is raised.
    const auto record = [&](const char* name) {
        return [&raised, name, this](CardObject& which) {
            EXPECT_EQ(&which, card);
            raised.emplace_back(name);
        };
    };
    shared.onCardDealAnimComplete.subscribe(listening.scope(), record("dealt"));
    shared.onOpponentCardComplete.subscribe(listening.scope(), record("opponent"));
    shared.onRotationComplete.subscribe(listening.scope(), record("rotated"));

    card->onMoveComplete();
    card->onOpponentMoveComplete();
    CardFactory::turnFaceDown(*card);
    card->onRotationCompleted();
    // The end of the rotation turns the face up by itself; `onRotate` was not called in this test.
    EXPECT_TRUE(showsFace());
    // Checks the order too, and that no event was raised twice or by another animation's end.
    EXPECT_THAT(raised, ElementsAre("dealt", "opponent", "rotated"));
}

/// A tutorial card with these fields on the card template.
Node& tutorialCard(TestGame& game, std::string_view fields) {
    // Works on a copy of the template and puts a `TutorialCard` component beside `CardParts` on
    // the root. With the fields `rank: K` the added line reads `TutorialCard: {rank: K}`. The
    // searched text must stay in `CARD` exactly as written, or `replace` throws.
    std::string yaml = CARD;
    yaml.replace(yaml.find("CardParts: {}"), std::string_view("CardParts: {}").size(),
                 fmt::format("CardParts: {{}}\nTutorialCard: {{{}}}", fields));
    // The fields serve as the prefab's name, so cards with different fields do not share a prefab.
    return game.engine()
        .loader.prefab(fields, Data::parse(yaml, "test/tutorial"))
        .instantiate(game.engine().stage.root());
}

TEST(TutorialCard, APrintedJokerWinsOverEverythingElse) {
    // Parts that a case does not list are not checked. The cases go down the order of precedence:
    // printed joker, face down, joker, plain rank. The first sets all of these fields, and the
    // printed joker still shows its face.
    struct Case {
        const char* fields;
        bool showsFace;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    const std::vector<Case> cases{
        {"isPrintedJoker: true, isFaceDown: true, isJoker: true, rank: '7'",
         true,
         {"cardFace/jokerIconTop", "cardFace/joker_card"},
         {"cardBack", "cardFace/char_normal", "cardFace/letter_bottom_left", "cardFace/letter_top_left",
          "cardFace/jokerIcon"}},
        {"isFaceDown: true, isJoker: true, rank: '7'", false, {"cardBack"}, {"cardFace"}},
        // The joker's pieces of an ordinary card stay as the scene drew them.
        {"isJoker: true, rank: '7'",
         true,
         {"cardFace/jokerIcon", "cardFace/char_normal", "cardFace/letter_top_left"},
         {"cardBack"}},
        {"rank: '7'", true, {"cardFace/char_normal"}, {"cardFace/jokerIcon"}},
    };
    EmptyTable game;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fields);
        const Node& card = tutorialCard(game, test.fields);
        EXPECT_EQ(isShown(card, "cardFace"), test.showsFace);
        for (const char* part : test.shown) EXPECT_TRUE(isShown(card, part)) << part;
        for (const char* part : test.hidden) EXPECT_FALSE(isShown(card, part)) << part;
    }
}

TEST(TutorialCard, ShowsTheRankAndPicturesThatTheSceneGives) {
    EmptyTable game;
    Assets& assets = game.engine().assets;
    const CardParts& ten =
        *tutorialCard(game,
                      "isRed: true, rank: '10', normalSprite: cards/heart, smallSprite: cards/heart_small")
             .get<CardParts>();
    EXPECT_EQ(ten.cornerText->text(), "10");
    EXPECT_EQ(ten.cornerText->color(), RED_SUIT_COLOR);
    EXPECT_EQ(ten.pip->picture(), assets.picture("cards/heart"));
    EXPECT_EQ(ten.cornerSuit->picture(), assets.picture("cards/heart_small"));

    // Without `isRed` the rank is drawn in the black suits' colour, and the scene needs to give no
    // pictures.
    const CardParts& king = *tutorialCard(game, "rank: K").get<CardParts>();
    EXPECT_EQ(king.cornerText->text(), "K");
    EXPECT_EQ(king.cornerText->color(), BLACK_SUIT_COLOR);
}

// Each role has a picture of its own, so a factory that mixes two of them up fails the comparison.
// The one card prefab is the name under which `makeFactory` registers the template.
constexpr const char* FACTORY = R"(
name: factory
CardFactory:
  mCardPrefabs: [test/card]
  mClub: cards/club
  mClubSmall: cards/club_small
  mDiamond: cards/diamond
  mDiamondSmall: cards/diamond_small
  mSpade: cards/spade
  mSpadeSmall: cards/spade_small
  mHeart: cards/heart
  mHeartSmall: cards/heart_small
  mJackB: cards/jack_black
  mQueenB: cards/queen_black
  mKingB: cards/king_black
  mJackR: cards/jack_red
  mQueenR: cards/queen_red
  mKingR: cards/king_red
  mJoker: cards/joker
  mJokerTop: cards/joker_top
)";

/// A factory on the stage that makes cards from the small template above.
const CardFactory& makeFactory(EmptyTable& game) {
    // The template is registered before the factory is instantiated, because `mCardPrefabs` refers
    // to it by name.
    game.engine().loader.prefab("test/card", Data::parse(CARD, "test/card"));
    Node& scene = game.engine()
                      .loader.prefab("test/factory", Data::parse(FACTORY, "test/factory"))
                      .instantiate(game.engine().stage.root());
    return *scene.get<CardFactory>();
}

TEST(CardFactory, DressesEachCardFromItsText) {
    EmptyTable game;
    const CardFactory& factory = makeFactory(game);
    Assets& assets = game.engine().assets;

    // In `pip` and `court` a null means that this part must be hidden. Each case sets exactly one
    // of them: courts for queen and king, pips for ace and ten.
    struct Case {
        const char* text;
        const char* name;
        const char* corner;
        Color cornerColor;
        const char* pip;
        const char* court;
    };
    for (const Case& test : {Case{"q,d, 0", "D12, 0", "Q", RED_SUIT_COLOR, nullptr, "cards/queen_red"},
                             Case{"k,c, 1", "C13, 1", "K", BLACK_SUIT_COLOR, nullptr, "cards/king_black"},
                             Case{"a,s, 0", "S1, 0", "A", BLACK_SUIT_COLOR, "cards/spade", nullptr},
                             Case{"10,h, 1", "H10, 1", "10", RED_SUIT_COLOR, "cards/heart", nullptr}}) {
        SCOPED_TRACE(test.text);
        const CardObject& card = factory.makeCard(cardOf(test.text), factory.node());
        const CardParts& parts = card.parts();
        // The node's name is the suit's letter, the rank as a number and the last number of the
        // text: `q,d, 0` becomes `D12, 0`, with king as 13 and ace as 1.
        EXPECT_EQ(card.node().name(), test.name);
        EXPECT_TRUE(isShown(card.node(), "cardFace"));
        EXPECT_FALSE(isShown(card.node(), "cardBack"));
        EXPECT_EQ(parts.cornerText->text(), test.corner);
        EXPECT_EQ(parts.cornerText->color(), test.cornerColor);
        EXPECT_TRUE(parts.cornerSuit->node().isActive());
        EXPECT_FALSE(parts.jokerPicture->node().isActive());
        EXPECT_FALSE(parts.jokerIcon->isActive());
        EXPECT_EQ(parts.pip->node().isActive(), test.pip != nullptr);
        if (test.pip != nullptr) {
            EXPECT_EQ(parts.pip->picture(), assets.picture(test.pip));
        }
        EXPECT_EQ(parts.courtPicture->node().isActive(), test.court != nullptr);
        if (test.court != nullptr) {
            EXPECT_EQ(parts.courtPicture->picture(), assets.picture(test.court));
        }
    }

    // A printed joker has neither rank nor suit to show, so its corner text and corner suit are
    // off, and the top right mark takes the joker's small picture instead.
    const CardObject& joker = factory.makeCard(cardOf("0,0,0"), factory.node());
    EXPECT_EQ(joker.node().name(), "N-5, 0");
    EXPECT_TRUE(joker.parts().jokerPicture->node().isActive());
    EXPECT_TRUE(joker.parts().jokerIconTop->isActive());
    EXPECT_FALSE(joker.parts().cornerText->node().isActive());
    EXPECT_FALSE(joker.parts().cornerSuit->node().isActive());
    EXPECT_EQ(joker.parts().topRightMark->picture(), assets.picture("cards/joker_top"));
}

TEST(CardFactory, DealsTheStockUntilItRunsOut) {
    EmptyTable game;
    const CardFactory& factory = makeFactory(game);
    Deck deck;
    deck.createDeck();
    Node& table = factory.node();
    int dealt = 0;
    // An empty deck gives null, which ends the loop without being counted, so `dealt` is the
    // number of cards made.
    while (const CardObject* card = factory.getCard(deck, table)) {
        EXPECT_EQ(card->node().parent(), &table);
        ++dealt;
    }
    EXPECT_EQ(dealt, 106);
    // Asking again after the end still gives null and leaves the count at zero.
    EXPECT_EQ(factory.getCard(deck, table), nullptr);
    EXPECT_EQ(deck.cardsLeft(), 0U);
}

} // namespace
} // namespace rummy::testing
