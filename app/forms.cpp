/*
 * Builds every window of the program once and keeps it in one struct, with the main window first
 * because its constructor loads the media libraries. The dialogs and hint windows follow under
 * fixed object names. Finally the struct is handed to the main window, so its pages can look
 * dialogs up by name through byName.
 */
#include "app/forms.h"

#include "app/p_main.h"
#include "common/ui/draghints.h"
#include "common/ui/processingdialog.h"
#include "common/ui/progressdialog.h"
#include "options/ui/cropareadialog.h"
#include "options/ui/transformdialog.h"
#include "workspaces/merge/ui/extractnewaudio.h"

Forms::Forms() = default;

Forms::~Forms() {
    // Reset explicitly so the main window, which holds pointers to the other forms, is destroyed
    // while they still exist; by declaration order alone main would go last.
    main.reset();
}

QWidget* Forms::byName(const QString& formName) const {
    // A linear search over the sixteen forms other than main, so byName never returns the main
    // window; null members are skipped, so a lookup before createForms finishes can only find the
    // forms made so far.
    const QList<QWidget*> all = {
        batchaudioc.get(),    effects.get(),        showdragvideo.get(),   showdragimage.get(),
        showdragvideos.get(), showdragimages.get(), showdragaudios.get(),  setcrop_v2i.get(),
        setcrop_cut.get(),    effects_cut.get(),    effects_batch.get(),   effects_mux.get(),
        setcrop_mux.get(),    processing2.get(),    extractnewaudio.get(), effects_bb.get()};
    for (QWidget* w : all)
        if (w && w->objectName() == formName)
            return w;
    return nullptr;
}

std::unique_ptr<Forms> createForms(const LibraryFolders& folders) {
    auto forms = std::make_unique<Forms>();
    Forms& f = *forms;
    f.main = std::make_unique<Tmain>(folders);
    f.batchaudioc = std::make_unique<Tbatchaudioc>();
    f.effects = std::make_unique<TransformDialog>("Teffects");
    f.showdragvideo = std::make_unique<DragHintWindow>("Tshowdragvideo", "Drag Video File Here!");
    f.showdragimage = std::make_unique<DragHintWindow>("Tshowdragimage", "Drag Image File Here!");
    f.showdragvideos = std::make_unique<DragHintWindow>("Tshowdragvideos", "Drag Video Files Here!");
    f.showdragimages = std::make_unique<DragHintWindow>("Tshowdragimages", "Drag Image Files Here!");
    f.showdragaudios = std::make_unique<DragHintWindow>("Tshowdragaudios", "Drag Audio Files Here!");
    f.setcrop_v2i = std::make_unique<CropAreaDialog>("Tsetcrop_v2i");
    f.setcrop_cut = std::make_unique<CropAreaDialog>("Tsetcrop_cut");
    f.effects_cut = std::make_unique<TransformDialog>("Teffects_cut");
    f.effects_batch = std::make_unique<TransformDialog>("Teffects_batch");
    f.effects_mux = std::make_unique<TransformDialog>("Teffects_mux");
    f.setcrop_mux = std::make_unique<CropAreaDialog>("Tsetcrop_mux");
    f.processing2 = std::make_unique<Tprocessing2>();
    f.extractnewaudio = std::make_unique<Textractnewaudio>();
    // Passes the same primary and fallback folders that the main window's constructor used.
    f.extractnewaudio->ensureLibraries({folders.primary, folders.fallback});
    f.effects_bb = std::make_unique<TransformDialog>("Teffects_bb");
    // Last step: every form now exists, so the main window can wire up its job dialog, hint
    // windows and pages.
    f.main->attachForms(&f);
    return forms;
}
