#include "ui/ui_framework.h"

#include "ui/dialogs/share_notice.h"
#include "ui/layout/screen_fitters.h"
#include "ui/layout/ui_transform.h"
#include "ui/widgets/small_widgets.h"
#include "ui/widgets/ui_animator.h"
#include "ui/widgets/ui_chat_preset_button.h"
#include "ui/widgets/ui_flash_animation.h"
#include "ui/widgets/ui_image.h"
#include "ui/widgets/ui_page_controls.h"

namespace rummy {
inline namespace VantoUiFramework {

UIFramework::UIFramework(Engine& engine, Game& game, std::optional<int> skinIndex)
    : skinData(engine.assets, skinIndex), styles(engine.assets, skinData.gameSkin()),
      dialogBox(events, engine.log), navigation{game, dialogBox, engine.input, engine.log} {
    const GameSkins& skins = skinData.gameSkin();
    if (std::cmp_greater_equal(skins.currentSkinIndex(), skins.skins().size()))
        engine.log.warning("There is no skin {}, so nothing is styled", skins.currentSkinIndex());

    SceneLoader& loader = engine.loader;
    loader.define<UIController>("UIController", navigation);
    loader.define<UIScreen>("UIScreen", game, events, engine.log);
    loader.define<UIWindow>("UIWindow", game, events, engine.log);

    loader.define<Dialog>("Dialog", events, engine.log);
    loader.define<DialogBox::Place>("DialogBox", dialogBox);
    loader.define<ShareNotice>("ShareNotice", engine.sharing, engine.localization);
    loader.define<Toast>("Toast");

    loader.define<RotateTransform>("RotateTransform");
    loader.define<SetDirty>("SetDirty");
    loader.define<UIAnimator>("UIAnimator", engine.random);
    loader.define<UIButton>("UIButton", styles, events, engine.random);
    loader.define<UICanvasAnimation>("UICanvasAnimation");
    loader.define<UIChatPresetButton>("UIChatPresetButton", styles, events, engine.random);
    loader.define<UIFlashAnimation>("UIFlashAnimation", styles);
    loader.define<UIImage>("UIImage", styles);
    loader.define<UILocalizedText>("UILocalizedText", engine.localization);
    loader.define<UIPageControls>("UIPageControls");
    loader.define<UISpriteRenderer>("UISpriteRenderer", styles);
    loader.define<UIText>("UIText", styles, engine.localization);
    loader.define<UITextData>("UITextData", styles);
    loader.define<UITransparentButton>("UITransparentButton");

    loader.define<SafeArea>("SafeArea");
    loader.define<TableLayoutGroupDuelLayout>("TableLayoutGroupDuelLayout", game, engine.log);
    loader.define<UIRootScaler>("UIRootScaler", engine.log);
    loader.define<UIRootScaler2>("UIRootScaler2");
    loader.define<UITransform>("UITransform", styles, engine.log);
    loader.define<UITransformGroup>("UITransformGroup", styles, engine.log);
}

} // namespace VantoUiFramework
} // namespace rummy
