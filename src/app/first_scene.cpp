/*
 * Runs the welcome scene: it deals a fixed hand of nine cards that rise when tapped, shows the
 * player's name, picture and coins, and opens the settings, the profile, sharing and the question
 * before quitting. The constructor exposes the named actions, load() finds the widgets and rejects
 * incomplete scene data, and InitApp() fills the widgets and subscribes to their events, so the
 * three must run in that order. Settings take effect and are flushed at once, and the show
 * functions read them back from their owners. The profile window differs: the typed name and
 * mChosenAvatar are a draft until saveProfile().
 */
#include "app/first_scene.h"

#include "engine/core/strings.h"
#include "engine/scene/fields.h"
#include "engine/scene/tweens.h"
#include "hub/constants.h"
#include "hub/extension_utils.h"

#include <algorithm>
#include <array>

namespace rummy {

namespace {

using Constants::CardSymbols;

// The hand: each card shows this much of itself, and a group stands a little apart from the next.
constexpr float CARD_STEP = 75;
// Added on top of the step, so the second group's first card lies at 4 * 75 + 26 = 326.
constexpr float GROUP_GAP = 26;
constexpr float FAN_DEGREES_PER_UNIT = 0.011f; ///< How far a card turns for its distance from the middle.
constexpr float FAN_DROP = 20;                 ///< How much lower the ends of the hand lie than its middle.
constexpr float LIFT = 26;                     ///< How far a selected card rises.

// In the same anchored coordinates as a card's place of rest; the negative y puts the start below
// the hand.
constexpr Vec2 DEAL_FROM{0, -260};
constexpr float DEAL_TURN = 18;
constexpr float DEAL_TIME = 0.35f;
// Much shorter than the flight, so a card is opaque after about a third of its way.
constexpr float DEAL_FADE = 0.12f;
// The ninth card starts after 8 * 0.05 = 0.4 s and lands at 0.75 s, which is the length of the
// whole deal.
constexpr float DEAL_STAGGER = 0.05f;
constexpr float LIFT_TIME = 0.14f;

constexpr float SWITCH_TIME = 0.16f;
constexpr float KNOB_MARGIN = 4;

constexpr std::string_view COIN_SEQUENCE = "com_coin_add";

/// The twos are wild in the hand that the scene shows.
constexpr WildFace WILD{2};

struct Dealt {
    int face;
    CardSymbols suit;
};

/// A pure sequence of court cards, a set of sevens made four with a wild two, and a printed joker.
const std::array<std::vector<Dealt>, 3> HAND{{
    {{10, CardSymbols::Heart},
     {JACK, CardSymbols::Heart},
     {QUEEN, CardSymbols::Heart},
     {KING, CardSymbols::Heart}},
    {{7, CardSymbols::Club}, {7, CardSymbols::Diamond}, {7, CardSymbols::Spade}, {2, CardSymbols::Club}},
    {{JOKER_VALUE, CardSymbols::None}},
}};

} // namespace

// Rows are recycled, so the same row shows different avatars in turn. Each part is therefore
// written every time, the mark included; one left out would keep the previous avatar's value.
void AvatarRow::UpdateContent(AvatarChoice& item) {
    mAvatar->setPicture(item.picture);
    mName->setText(item.name);
    mMark->setActive(item.isChosen);
    mChoose = item.choose;
}

void AvatarRow::load(const Fields& fields) {
    mAvatar = &fields.component<Image>("avatar");
    mName = &fields.component<Label>("name");
    mMark = &fields.node("mark");
    mButton = &fields.sibling<UIButton>();
}

// Subscribed once per row, not once per avatar: the handler looks up mChoose at the press and so
// acts for whatever the row shows then. Before the first UpdateContent() there is nothing to
// choose.
void AvatarRow::onCreate() {
    mButton->onButtonPressAction.subscribe(lifetime(), [this] {
        if (mChoose) mChoose();
    });
}

void AvatarList::mark(int chosen) {
    // Compares signed with unsigned by value, so a negative index marks no row instead of turning
    // into a huge number.
    for (std::size_t index = 0; index < CellData().size(); ++index)
        CellData()[index].isChosen = std::cmp_equal(index, chosen);
    UpdateCells();
}

// Turns the row's index into a scroll position: of nine rows, index 0 gives 1 (the top), index 2
// gives 1 - 2/8 = 0.75 and index 8 gives 0 (the bottom).
void AvatarList::reveal(int index) {
    auto* view = node().get<ScrollView>();
    const std::size_t count = CellData().size();
    // With a single row the division below would be by zero, and there is nothing to scroll.
    if (view == nullptr || count < 2) return;
    // The list runs from the top, where its normalised position is 1.
    view->setNormalizedPosition({0, 1 - static_cast<float>(index) / static_cast<float>(count - 1)});
}

// The tweens wait for the delay, so the card is first put at the start by hand: transparent, below
// the hand and turned. Otherwise it would lie in view until its turn came.
void HandCard::deal(float delay) {
    Node& card = node();
    // All three tweens share one scope, so that a later restart of mMotion, as in toggle(), stops
    // them together.
    const Scope motion = mMotion.restart();
    card.setAnchoredPosition(DEAL_FROM);
    card.setRotation(DEAL_TURN);
    card.setAlpha(0);
    tweenAlpha(card, 0, 1, DEAL_FADE).delay(delay).within(motion);
    tweenPosition(card, DEAL_FROM, mRest, DEAL_TIME).ease(Ease::OutCubic).delay(delay).within(motion);
    tweenAngles(card, {0, 0, DEAL_TURN}, {0, 0, mAngle}, DEAL_TIME)
        .ease(Ease::OutCubic)
        .delay(delay)
        .within(motion);
}

// The card's own selection state decides the direction; this class keeps no second copy that could
// drift from it.
void HandCard::toggle() {
    const bool isSelected = mCard.select();
    Node& card = node();
    // A tap during the deal ends it where the card stands.
    card.setAlpha(1);
    // The restart below also drops the deal's fade and turn, so their final values must be set
    // here, or a card tapped early would stay faint and tilted.
    card.setRotation(mAngle);
    // Measured from the place of rest, not from where the card is now, so quick taps cannot add
    // up: a card resting at y 0 moves between 0 and 26.
    const Vec2 to = mRest + Vec2(0, isSelected ? LIFT : 0);
    tweenPosition(card, card.anchoredPosition(), to, LIFT_TIME)
        .ease(Ease::OutCubic)
        .within(mMotion.restart());
}

// Registers the actions under the names by which the scene's data can call them. The lambdas use
// widgets that are still null here, so none may run before load().
FirstScene::FirstScene(Node& owner, const Context& context, const GameSkinData& skinData,
                       PreferenceManager& preferences, SoundManager& sound, SharedCardState& cards,
                       Sharing& sharing, Localization& localization, KeyValueStore& store, Action quit)
    : UIController(owner, context), mSkinData(skinData), mPreferences(preferences), mSound(sound),
      mCards(cards), mSharing(sharing), mLocalization(localization), mStore(store), mQuit(std::move(quit)) {
    expose("OpenSettings", [this] { ShowScreen(UIState::SettingsScreen); });
    expose("ClosePanel", [this] { closePanel(); });
    expose("OpenProfile", [this] { openProfile(); });
    expose("Share", [this] { share(); });
    expose("Quit", [this] { askToQuit(); });
    expose("SaveProfile", [this] { saveProfile(); });
    expose("ToggleMusic", [this] {
        mSound.ToggleMusic();
        mStore.flush();
        // Read back from the preferences after the toggle, so the switch shows the stored state
        // and not an assumed one.
        showSwitch(mMusic, mPreferences.isMusicEnabled(), true);
    });
    expose("ToggleEffects", [this] {
        mSound.ToggleFX();
        mStore.flush();
        showSwitch(mEffects, mPreferences.isSFXEnabled(), true);
    });
}

// Checks the scene's data as well as reading it, so that a badly built scene fails here with a
// message and the later code can use the pointers without tests.
void FirstScene::load(const Fields& fields) {
    UIController::load(fields);
    mSettings = &fields.component<UIScreen>("settings");
    mFactory = &fields.component<CardFactory>("hand");
    mPlayerAvatar = &fields.component<Image>("playerAvatar");
    mPlayerName = &fields.component<Label>("playerName");
    mCoins = &fields.component<Label>("coins");
    mWallet = &fields.component<UIButton>("wallet");
    mCoinBurst = &fields.component<ClipPlayer>("coinBurst");
    mSubtitle = &fields.component<Label>("subtitle");
    for (const auto& [key, toggle] :
         {std::pair{"musicSwitch", &mMusic}, std::pair{"effectsSwitch", &mEffects}}) {
        toggle->slider = &fields.component<Slider>(key);
        toggle->knob = toggle->slider->node().find("knob");
        if (toggle->knob == nullptr) fields.data().at(key).fail("a switch needs a child \"knob\"");
    }
    mLanguages = fields.components<UIButton>("languages");
    // A button's place in the list is its Language value, which InitApp() gets by a cast, so there
    // must be exactly one for each and in the enum's order.
    if (mLanguages.size() != enumNames<Language>().size())
        fields.data().fail(
            fmt::format("\"languages\" must name a button for each of {}", listedNames(Language{})));
    // showLanguage() dereferences the mark without a test and relies on this check.
    for (const UIButton* option : mLanguages)
        if (option->node().find("mark") == nullptr) fields.data().fail("a language needs a child \"mark\"");
    mAvatarPreview = &fields.component<Image>("avatarPreview");
    mAvatarList = &fields.component<AvatarList>("avatarList");
    mNameField = &fields.component<TextField>("nameField");
    mSaveButton = &fields.component<UIButton>("saveButton");
}

// Shows the present state first, with the switches set without motion, and only then subscribes to
// changes. The subscriptions end with this component.
void FirstScene::InitApp() {
    UIController::InitApp();
    dealHand();
    showPlayer();
    showCoins();
    showSubtitle();
    showSwitch(mMusic, mPreferences.isMusicEnabled(), false);
    showSwitch(mEffects, mPreferences.isSFXEnabled(), false);
    showLanguage();

    // The language buttons below only set the language; the texts and marks follow from this
    // event, so a change made elsewhere shows here too.
    mLocalization.onLanguageChanged.subscribe(lifetime(), [this] {
        showSubtitle();
        showLanguage();
    });
    mPreferences.OnPlayerOfflineCoinsUpdatedEvent.subscribe(lifetime(), [this](int /*old*/, int /*now*/) {
        showCoins();
        sparkleCoins();
    });
    for (std::size_t index = 0; index < mLanguages.size(); ++index) {
        mLanguages[index]->onButtonPressAction.subscribe(lifetime(), [this, index] {
            mLocalization.setLanguage(static_cast<Language>(index));
            mStore.flush();
        });
    }
    mWallet->onButtonPressAction.subscribe(lifetime(), [this] {
        sparkleCoins();
        mSound.PlayOneShot(AudioClips::CoinJingle);
    });
    // Hides the burst once it has played out; sparkleCoins() has to switch the node on again each
    // time.
    mCoinBurst->onStopped.subscribe(lifetime(), [this] { mCoinBurst->node().setActive(false); });
    // A name of nothing but spaces counts as empty, since typedName() trims it.
    mNameField->onValueChanged.subscribe(lifetime(), [this] {
        mSaveButton->ChangeButtonState(typedName().empty() ? UIButton::ButtonState::Disabled
                                                           : UIButton::ButtonState::Enabled);
    });
    mNameField->onSubmit.subscribe(lifetime(), [this] { saveProfile(); });

    std::vector<AvatarChoice> choices;
    // Pictures and names are paired by index, so the shorter list sets the number of rows: eight
    // pictures and six names give six.
    const std::size_t count = std::min(gameData().guestAvatars.size(), Constants::PROFILE_TO_NAME_MAP.size());
    for (std::size_t index = 0; index < count; ++index)
        choices.push_back({.picture = gameData().guestAvatars[index],
                           .name = std::string(Constants::PROFILE_TO_NAME_MAP[index]),
                           .choose = [this, index] { chooseAvatar(static_cast<int>(index)); }});
    mAvatarList->show(std::move(choices));
}

// Undoes one layer at a time, the topmost first. The question before quitting is a dialog itself,
// so a second press of back cancels it instead of leaving the game.
void FirstScene::HandleBack() {
    if (dialogBox().showingDialog())
        dialogBox().CloseDialogWithCancelCallback();
    else if (!closePanel())
        askToQuit();
}

// The settings are a screen, as they are on the title; the profile is a window.
bool FirstScene::closePanel() {
    // One call closes one thing, the window before the settings. Closing the profile this way
    // saves nothing; openProfile() starts again from the stored values.
    if (const UIWindow* window = GetActiveWindow()) {
        HideWindow(window->type);
        return true;
    }
    if (mSettings->isActive()) {
        HideScreen(UIState::SettingsScreen);
        return true;
    }
    return false;
}

// The index comes from the preferences and may not fit this skin's list, so it is pulled into
// range: with nine pictures, 12 gives the last (8) and -1 the first. The list must hold at least
// one picture.
PictureRef FirstScene::avatarPicture(int index) const {
    const std::vector<PictureRef>& avatars = gameData().guestAvatars;
    return avatars[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(avatars.size()) - 1))];
}

// Works in two passes, because a card's tilt and drop depend on the middle of the hand, which is
// known only when the last card has its place.
void FirstScene::dealHand() {
    // The flag belongs to state that other scenes' cards share, so this scene sets it before it
    // makes its own.
    mCards.mSelectable = true;
    Node& table = mFactory->node();

    std::vector<std::pair<Card, float>> dealt;
    float x = 0;
    for (const std::vector<Dealt>& group : HAND) {
        // Only between groups, never before the first: the cards lie at 0 to 225, 326 to 551, and
        // 652.
        if (!dealt.empty()) x += GROUP_GAP;
        for (const auto& [face, suit] : group) {
            // Dereferenced without a test, so each entry of HAND must be a valid card.
            dealt.emplace_back(*Card::fromNumbers(face, static_cast<int>(suit), 0), x);
            x += CARD_STEP;
        }
    }
    // The first card lies at 0, so half the last one's place is the middle: 652 / 2 = 326. The
    // hand needs two cards or more, since a middle of 0 would be divided by below.
    const float middle = dealt.back().second / 2;

    for (std::size_t index = 0; index < dealt.size(); ++index) {
        const auto& [card, along] = dealt[index];
        const float fromMiddle = along - middle;
        // Runs from -1 at the left end to 1 at the right.
        const float reach = fromMiddle / middle;
        CardObject& object = mFactory->makeCard(card, table);
        object.mIsPlayerCard = true;
        // In this hand that is the two of clubs; the printed joker needs no icon.
        if (!card.isPrintedJoker() && card.isJoker(WILD)) object.showJokerIcon();

        // The square bends the row into an arc. The first card, 326 left of the middle, lies 20
        // lower and is turned by about 3.6 degrees; the fifth lies exactly in the middle, level
        // and upright; the last mirrors the first.
        auto& held = object.node().add<HandCard>(object, Vec2(fromMiddle, -FAN_DROP * reach * reach),
                                                 -fromMiddle * FAN_DEGREES_PER_UNIT);
        // Bound to the card's own lifetime, so the captured reference cannot be used after the
        // card is gone.
        held.onTapped.subscribe(held.lifetime(), [this, &held] {
            held.toggle();
            mSound.PlayOneShot(AudioClips::CardDraw);
        });
        held.deal(static_cast<float>(index) * DEAL_STAGGER);
    }
    mSound.PlayOneShot(AudioClips::CardDeal);
}

void FirstScene::showPlayer() {
    mPlayerAvatar->setPicture(avatarPicture(mPreferences.avatarIndex()));
    mPlayerName->setText(mPreferences.playerName());
}

void FirstScene::showCoins() {
    mCoins->setText(std::to_string(mPreferences.coins()));
}

void FirstScene::showSubtitle() {
    const LKeys mode = gameData().gameMode == GameMode::Online ? LKeys::ONLINE : LKeys::OFFLINE;
    mSubtitle->setText(fmt::format("{}  ·  {}", gameData().gameTitle(), game().GetLocTxt(mode)));
}

// Moves the slider and its knob by one value from 0 to 1, at once or as a tween. The tween starts
// from the slider's present value, so a second tap in mid-motion turns back from there without a
// jump.
void FirstScene::showSwitch(Switch& toggle, bool isOn, bool isAnimated) {
    const auto place = [&toggle](float value) {
        toggle.slider->setValue(value);
        Placement placement = toggle.knob->placement();
        // Anchor and pivot move together, so the knob stays inside the track: at 0 its left edge
        // is 4 from the left end, at 1 its right edge is 4 from the right end, and halfway the
        // offset is 0.
        placement.anchorMin.x = placement.anchorMax.x = placement.pivot.x = value;
        placement.anchoredPosition.x = KNOB_MARGIN * (1 - 2 * value);
        toggle.knob->setPlacement(placement);
    };
    const float to = isOn ? 1 : 0;
    if (!isAnimated) {
        // A tween still under way would go on moving the knob after it has been placed.
        toggle.motion.end();
        place(to);
        return;
    }
    scheduler()
        .tween(toggle.motion.restart(), toggle.slider->value(), to, SWITCH_TIME, place)
        .ease(Ease::OutCubic);
}

void FirstScene::showLanguage() {
    const auto chosen = static_cast<std::size_t>(mLocalization.language());
    for (std::size_t index = 0; index < mLanguages.size(); ++index)
        mLanguages[index]->node().find("mark")->setActive(index == chosen);
}

// The node is switched on before the clip plays, because it was hidden when the last burst
// stopped.
void FirstScene::sparkleCoins() {
    mCoinBurst->node().setActive(true);
    // The first time, the clip is only given to the player as it starts, and it plays itself.
    mCoinBurst->play(COIN_SEQUENCE);
}

// Starts a fresh draft from the preferences, which drops whatever an earlier visit left unsaved.
// The index is clamped here as well, since mark() and reveal() need one that exists.
void FirstScene::openProfile() {
    mChosenAvatar =
        std::clamp(mPreferences.avatarIndex(), 0, static_cast<int>(gameData().guestAvatars.size()) - 1);
    mNameField->setText(mPreferences.playerName());
    mAvatarPreview->setPicture(avatarPicture(mChosenAvatar));
    mAvatarList->mark(mChosenAvatar);
    mAvatarList->reveal(mChosenAvatar);
    ShowWindow(WindowType::UpdateProfileWindow);
}

// Changes the draft and the preview only; the player's picture on the scene stays until the
// profile is saved.
void FirstScene::chooseAvatar(int index) {
    mChosenAvatar = index;
    mAvatarPreview->setPicture(avatarPicture(index));
    mAvatarList->mark(index);
}

void FirstScene::saveProfile() {
    const std::string name = typedName();
    // Tested again although the button is disabled for an empty name: submitting the text field
    // comes here without the button.
    if (name.empty()) return;
    mPreferences.setPlayerName(name);
    mPreferences.setAvatarIndex(mChosenAvatar);
    // Flushed once, after both values are set; showPlayer() then reads them back from the
    // preferences.
    mStore.flush();
    showPlayer();
    HideWindow(WindowType::UpdateProfileWindow);
}

// Trims twice, because the cut can leave a space at the end: "Alexander Maria Lee" cut to 16
// characters ends with the space after "Maria", and the second trim leaves 15.
std::string FirstScene::typedName() const {
    const std::string cut = ExtensionUtils::Truncate(trim(mNameField->text()), LONGEST_NAME);
    return std::string(trim(cut));
}

void FirstScene::share() {
    mSharing.share(fmt::format("{} {}", gameData().gameTitle(), gameData().facebookPageURL));
}

// Only a positive answer ends the run; cancelling leaves the scene as it was.
void FirstScene::askToQuit() {
    dialogBox().Show(game().GetLocTxt(LKeys::QUIT), game().GetLocTxt(LKeys::QUITCONFIRMATION),
                     game().GetLocTxt(LKeys::QUIT), game().GetLocTxt(LKeys::CANCEL),
                     [this](bool response, bool /*didCancel*/) {
                         if (response) mQuit();
                     });
}

} // namespace rummy
