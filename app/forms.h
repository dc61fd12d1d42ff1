#pragma once
// Every window of the program, created once at start-up in a fixed order and
// kept for the life of the process.

#include "app/libraries.h"

#include <QDialog>

#include <memory>

class DragHintWindow;
class CropAreaDialog;
class Tbatchaudioc;
class Textractnewaudio;
class Tmain;
class Tprocessing2;
class TransformDialog;

struct Forms {
    std::unique_ptr<Tmain> main;
    std::unique_ptr<Tbatchaudioc> batchaudioc;
    std::unique_ptr<TransformDialog> effects;
    std::unique_ptr<DragHintWindow> showdragvideo;
    std::unique_ptr<DragHintWindow> showdragimage;
    std::unique_ptr<DragHintWindow> showdragvideos;
    std::unique_ptr<DragHintWindow> showdragimages;
    std::unique_ptr<DragHintWindow> showdragaudios;
    std::unique_ptr<CropAreaDialog> setcrop_v2i;
    std::unique_ptr<CropAreaDialog> setcrop_cut;
    std::unique_ptr<TransformDialog> effects_cut;
    std::unique_ptr<TransformDialog> effects_batch;
    std::unique_ptr<TransformDialog> effects_mux;
    std::unique_ptr<CropAreaDialog> setcrop_mux;
    std::unique_ptr<Tprocessing2> processing2;
    std::unique_ptr<Textractnewaudio> extractnewaudio;
    std::unique_ptr<TransformDialog> effects_bb;

    Forms();
    ~Forms(); // the main window goes first: it is the one that uses the others
    // The form with this objectName ("Teffects_cut"); nullptr when none.
    QWidget* byName(const QString& formName) const;
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;
};

// Creates every form in start-up order: Tmain (which loads the libraries and
// may end the process), Tbatchaudioc, Teffects, the five hint windows,
// Tsetcrop_v2i, Tsetcrop_cut, Teffects_cut, Teffects_batch, Teffects_mux,
// Tsetcrop_mux, Tprocessing2, Textractnewaudio, Teffects_bb; then hands them
// to the main window. All stay hidden.
std::unique_ptr<Forms> createForms(const LibraryFolders& folders);
