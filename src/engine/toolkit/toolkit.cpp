/*
 * Ties the component names that scene data uses to the classes that implement them. A component
 * missing here cannot be created by the loader under its name through this function.
 */
#include "engine/toolkit/toolkit.h"

#include "engine/scene/scene_loader.h"
#include "engine/toolkit/canvas_scaler.h"
#include "engine/toolkit/clip_player.h"
#include "engine/toolkit/image.h"
#include "engine/toolkit/layout_groups.h"
#include "engine/toolkit/page_view.h"
#include "engine/toolkit/scroll_view.h"
#include "engine/toolkit/slider.h"
#include "engine/toolkit/text_field.h"

namespace rummy {

void defineToolkit(SceneLoader& loader, Input& input) {
    loader.define<CanvasScaler>("CanvasScaler");
    loader.define<ClipPlayer>("ClipPlayer");
    loader.define<Image>("Image");
    loader.define<Label>("Label");
    loader.define<LayoutElement>("LayoutElement");
    loader.define<PageView>("PageView");
    loader.define<ScrollView>("ScrollView");
    loader.define<Slider>("Slider");
    loader.define<SliderInput>("SliderInput");
    loader.define<StackLayout>("StackLayout");
    loader.define<TableLayoutGroup>("TableLayoutGroup");
    // The field's constructor takes the input besides its node, and keeps a reference to it, so
    // `input` must outlive every text field that is made.
    loader.define<TextField>("TextField", input);
}

} // namespace rummy
