#pragma once

#include "engine/assets/clip.h"
#include "engine/toolkit/graphic.h"

namespace rummy {

/// Plays the sequences of a clip, as large as fits in the node.
class ClipPlayer final : public Graphic {
public:
    enum class Repeat { Once, Loop };

    using Graphic::Graphic;

    const ClipRef& clip() const { return mClip; }

    /// Stops, at the first frame of the whole clip.
    void setClip(const ClipRef& clip);

    /// Plays from the sequence's start; without `rewind`, a sequence that is current goes on from where it
    /// is. False, and no change, when the clip has no such sequence.
    bool play(std::string_view sequence, Repeat repeat = Repeat::Once, bool rewind = true);
    bool isPlaying() const { return mIsPlaying; }

    /// Within the current sequence.
    void jumpToFirstFrame() { seek(0); }
    void jumpToLastFrame() { seek(static_cast<float>(mSequence.frameCount - 1)); }

    /// Counted from the start of the clip.
    int frame() const { return mFrame; }

    /// A sequence that was played once has ended.
    Event<> onStopped;

    void load(const Fields& fields) override;
    void draw(const Painter& painter) override;

private:
    void onEnable() override;
    void update(float seconds);
    void seek(float position);

    ClipRef mClip;
    Clip::Sequence mSequence;
    Repeat mRepeat = Repeat::Once;
    bool mIsPlaying = false;
    float mPosition = 0; ///< In frames from the start of the sequence.
    int mFrame = 0;
    std::shared_ptr<const Bitmap> mRendered;
    bool mRenderedIsClear = false;
};

} // namespace rummy
