#include "engine/toolkit/clip_player.h"

#include "engine/draw/shapes.h"
#include "engine/scene/fields.h"
#include "engine/toolkit/canvas_scaler.h"

#include <cmath>

namespace rummy {

void ClipPlayer::setClip(const ClipRef& clip) {
    if (!change(mClip, clip)) return;
    mSequence = clip ? *clip->sequence("") : Clip::Sequence();
    mIsPlaying = false;
    mRendered.reset();
    seek(0);
}

bool ClipPlayer::play(std::string_view sequence, Repeat repeat, bool rewind) {
    const std::optional<Clip::Sequence> found = mClip ? mClip->sequence(sequence) : std::nullopt;
    if (!found) return false;
    if (std::exchange(mSequence, *found) != *found || rewind) seek(0);
    mRepeat = repeat;
    mIsPlaying = true;
    return true;
}

void ClipPlayer::load(const Fields& fields) {
    Graphic::load(fields);
    if (fields.has("clip")) setClip(fields.require<ClipRef>("clip"));
}

void ClipPlayer::draw(const Painter& painter) {
    if (!mClip || node().rect().isEmpty()) return;
    const Rect rect = fittedInside(node().rect(), mClip->size());
    if (!painter.canShow(rect)) return;

    const Vec2 pixels = glm::ceil(rect.size() * CanvasScaler::pixelsPerUnit(node()));
    if (!mRendered || mRendered->size() != pixels) {
        mRendered = std::make_shared<const Bitmap>(
            mClip->render(mFrame, static_cast<int>(pixels.x), static_cast<int>(pixels.y)));
        mRenderedIsClear = mRendered->isClear();
    }
    // Many sequences open or close on an empty frame; a window of clear pixels still costs its fill.
    if (!mRenderedIsClear) painter.quad(mRendered, rect, color());
}

void ClipPlayer::onEnable() {
    scheduler().everyFrame(whileRunning(), [this](float seconds) { update(seconds); });
}

void ClipPlayer::update(float seconds) {
    if (!mIsPlaying) return;
    const auto length = static_cast<float>(mSequence.frameCount);
    const float position = mPosition + seconds * mClip->frameRate();
    if (position < length || mRepeat == Repeat::Loop) {
        seek(std::fmod(position, length));
        return;
    }
    jumpToLastFrame();
    mIsPlaying = false;
    onStopped.raise();
}

void ClipPlayer::seek(float position) {
    mPosition = position;
    if (change(mFrame, mSequence.firstFrame + static_cast<int>(position))) mRendered.reset();
}

} // namespace rummy
