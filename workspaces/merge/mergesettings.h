#pragma once
// Everything a merge is made from, read from the merge page in one place
// when "Merge" is pressed. Plain values only: the stages are built from this
// record and the probed facts without any widget.

#include "options/filterpieces.h"
#include "options/framegeometry.h"

#include <QString>

// What happens to the video's own sound: dropped, or mixed with the audio file.
enum class MergeSound { Remove, Mix };
// Which input the output's length follows.
enum class MergeDurationAs { Video, Audio };
enum class MergeFrameSize { Original, Custom, Crop };

struct MergeSettings {
    QString videoFile; // label_fromvideo_mux
    QString audioFile; // label_fromaudio_mux

    // split_begin_mux: value and maximum (mergeFrameCount, or what the
    // slider kept when that was 0).
    int startPoint = 0;
    int startMaximum = 0;

    MergeSound sound = MergeSound::Remove; // radio_remove_mux, radio_mix_mux
    VolumeSetting volume;                  // radio_changevolume_mux, spin_volume_mux
    TempoSetting tempo;                    // radio_changetempo_mux, spin_tempo_mux
    MergeDurationAs durationAs = MergeDurationAs::Video;

    MergeFrameSize frameSize = MergeFrameSize::Original;
    int customWidth = 2; // Edcustomwidth_mux, 2..10000
    int customHeight = 2;
    bool proportion = true; // cb_proportion_mux
    bool pad = true;        // cb_pad_mux
    CropEdges crop;         // the merge crop dialog's selection

    TransformFlags transform; // Teffects_mux
    MotionSetting motion;     // radio_changemotion_mux, spin_motion_mux

    QString outputFile; // from the save dialog
};
