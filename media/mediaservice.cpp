#include "media/mediaservice.h"

#include "contracts/services.h"
#include "mainwindow/buttonlatch.h"
#include "mainwindow/controlindex.h"
#include "mainwindow/windowplacement.h"
#include "media/imageviewer.h"
#include "media/mediaengine.h"
#include "media/mediaplayer.h"
#include "media/mediasliders.h"
#include "media/mediatoolbar.h"
#include "media/playcontrol.h"
#include "media/playertimer.h"
#include "media/slideshows.h"
#include "media/specialfoldernames.h"
#include "media/videoview.h"
#include "media/viewerwindow.h"
#include "platform/win/controls.h"
#include "platform/win/form.h"

#include <QApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

MediaService::MediaService(const MediaWindow& window, ServiceSet& services,
                           std::unique_ptr<platform::media::IMci> mci,
                           std::unique_ptr<platform::media::IMasterVolume> mixer)
    : w_(window), givenMci_(std::move(mci)), givenMixer_(std::move(mixer))
{
    if (!givenMci_ || !givenMixer_)
        layer_ = std::make_unique<platform::media::MediaOnDemand>();
    mci_ = givenMci_ ? givenMci_.get() : &layer_->mci();
    mixer_ = givenMixer_ ? givenMixer_.get() : &layer_->mixer();
    context_ = std::make_unique<MediaContext>(MediaContext{services, *mci_, *mixer_});
    context_->random = [] { return QRandomGenerator::global()->generateDouble(); };
    context_->startProgram = StartSingleFileProcess;
    MediaContext& m = *context_;
    const int16_t& tabButtonOffset = window.viewers.tabButtonOffset;
    timer_ = std::make_unique<PlayerTimer>(m, window.timers);
    slideShows_ = std::make_unique<SlideShows>(m, window.toolbar.labels, window.timers, window.delayTime);
    video_ = std::make_unique<VideoView>(m, window.viewers, *slideShows_);
    viewer_ = std::make_unique<ImageViewer>(m, window.viewers, *slideShows_);
    engine_ = std::make_unique<MediaEngine>(m, *video_);
    sliders_ = std::make_unique<MediaSliders>(m, window.sliders, *engine_);
    player_ = std::make_unique<MediaPlayer>(m, tabButtonOffset, *engine_, *sliders_, *video_, *timer_);
    play_ = std::make_unique<PlayControl>(m, tabButtonOffset, *engine_, *player_, *viewer_, *slideShows_);
    toolbar_ = std::make_unique<MediaToolbar>(m, window.toolbar, *sliders_, *play_, *video_, *slideShows_);
    wireSliderTracks();
    wireViewerCells();
}

MediaService::~MediaService()
{
    toolbar_.reset();
    // The players go before the window they draw in.
    mci_->sendString(QStringLiteral("close all"), nullptr);
}

void MediaService::wireSliderTracks()
{
    // A press on a track glides its knob towards the pointer.
    auto& boxes = w_.sliders.boxes.events();
    boxes.mouseDown = [this, other = boxes.mouseDown](int i, int button, int shift, double x, double y) {
        if (i == imagebox::VolumeTrack || i == imagebox::PositionTrack) {
            w_.toolbar.latch.Press();
            if (i == imagebox::VolumeTrack)
                sliders_->DragVolumeKnob(1, static_cast<float>(x));
            else
                sliders_->DragPositionKnob(1, static_cast<float>(x));
        } else if (other) {
            other(i, button, shift, x, y);
        }
    };
}

void MediaService::wireViewerCells()
{
    // A click on an image in full screen shows or hides the information panel.
    viewer_->WBIMGH.events().mouseDown = [this](int, int, int, double, double) {
        if (w_.toolbar.placement.FullScreenMode() != 0 && w_.toggleInfoPanel)
            w_.toggleInfoPanel();
    };
    // A click on the video is a click in the page holder, as one on a page
    // is (in full screen it shows or hides the information panel); taken
    // up from the main loop, outside the press's delivery.
    auto& holders = w_.viewers.holders.events();
    holders.mouseDown = [this, other = holders.mouseDown](int i, int button, int shift, double x, double y) {
        if ((i == VideoView::AreaIndex || i == VideoView::HolderIndex) && (button == 1 || button == 2)) {
            QPointer<QWidget> alive = w_.viewers.form.window();
            QTimer::singleShot(0, qApp, [click = w_.browserClick, alive, button] {
                if (alive && click)
                    click(button == 1 ? 2 : 3);
            });
        } else if (other) {
            other(i, button, shift, x, y);
        }
    };
}

void MediaService::ApplyMixerVolume(int32_t value)
{
    sliders_->ApplyMixerVolume(value);
}

void MediaService::StopAllPlayers()
{
    context_->send(QStringLiteral("stop Z5Audio"));
    context_->send(QStringLiteral("stop Z5Video"));
    context_->send(QStringLiteral("close all"));
}

void MediaService::StopAudio()
{
    player_->Stop(engine_->audio());
}

void MediaService::StopVideo()
{
    player_->Stop(engine_->video());
}

void MediaService::CloseAudioPlayer()
{
    player_->ClosePlayer(engine_->audio());
}

void MediaService::TickPlayers()
{
    player_->TickPlayers(w_.toolbar.latch.Held() || sliders_->PositionKnobHeld());
}

bool MediaService::PlayModeOn(ListKind kind, PlayMode mode) const
{
    return player_->PlayModeOn(kind, mode);
}

void MediaService::TogglePlayMode(ListKind kind, PlayMode mode)
{
    player_->SetPlayMode(kind, mode, !player_->PlayModeOn(kind, mode));
}

void MediaService::PlayPreviousItem(int16_t)
{
    play_->PlayPreviousItem();
}

void MediaService::PlayNextItem(int16_t)
{
    play_->PlayNextItem();
}

void MediaService::PlaySelectedItem(int16_t mode)
{
    play_->PlaySelectedItem(mode);
}

void MediaService::PauseList(int16_t scope, ListKind kind)
{
    play_->PauseList(scope, kind);
}

void MediaService::StopList(ListKind kind)
{
    play_->StopList(kind);
}

void MediaService::CloseVideoPlayer()
{
    player_->ClosePlayer(engine_->video());
}

void MediaService::PrepareVideoView()
{
    video_->PrepareVideoView();
}

void MediaService::PlaceVideoView()
{
    if (context_->services.Lists().ListViewerBrowser(ListKind::Video) >= 0 && !video_->VideoAreaMark.isEmpty())
        video_->PlaceVideoView();
}

void MediaService::ShowMediaToolbarForKind(ListKind kind)
{
    toolbar_->ShowMediaToolbarForKind(kind);
}

void MediaService::HideMediaToolbar()
{
    toolbar_->HideMediaToolbar();
}

void MediaService::RefreshMediaButtonPictures()
{
    toolbar_->RefreshMediaButtonPictures();
}

void MediaService::SetMediaButtonPicture(int16_t index, int16_t state)
{
    toolbar_->SetMediaButtonPicture(index, state);
}

void MediaService::SetMediaButtonToolTip(int16_t index)
{
    toolbar_->SetMediaButtonToolTip(index);
}

void MediaService::LeaveMediaButton(int16_t index)
{
    toolbar_->LeaveMediaButton(index);
}

void MediaService::UpdateTransportButtons()
{
    toolbar_->UpdateTransportButtons();
}

void MediaService::DragVolumeKnob(uint8_t mode, float x)
{
    sliders_->DragVolumeKnob(mode, x);
}

void MediaService::DragPositionKnob(uint8_t mode, float x)
{
    sliders_->DragPositionKnob(mode, x);
}

void MediaService::SetSliderTrackPictures(bool empty)
{
    sliders_->SetSliderTrackPictures(empty);
}

uint8_t MediaService::SpecialFolderDisplayName(const QString& name)
{
    return ::SpecialFolderDisplayName(name);
}

uint8_t MediaService::ImagesPerView() const
{
    return viewer_->ImagesPerView();
}

void MediaService::SetImagesPerView(uint8_t count)
{
    viewer_->SetImagesPerView(count);
}

bool MediaService::AutoImageResize() const
{
    return viewer_->AutoImageResize();
}

void MediaService::SetAutoImageResize(bool on)
{
    viewer_->SetAutoImageResize(on);
}

void MediaService::StopImageList()
{
    viewer_->StopImageList();
}

void MediaService::LayoutImageViewer()
{
    viewer_->LayoutImageViewer();
}

void MediaService::RelayoutImageViewer()
{
    viewer_->RelayoutImageViewer();
}

void MediaService::ClearViewerImages()
{
    viewer_->ClearViewerImages();
}

void MediaService::OnViewerImagesLoaded()
{
    viewer_->OnViewerImagesLoaded();
}

void MediaService::SetPageScrollOn()
{
    viewer_->SetPageScrollOn();
}

void MediaService::HideImageViewer()
{
    viewer_->HideImageViewer();
}

void MediaService::ShowViewerImage(int16_t cell, const QString& path, int32_t widthPx, int32_t heightPx)
{
    viewer_->ShowViewerImage(cell, path, widthPx, heightPx);
}

void MediaService::ClearViewerImage(int16_t cell)
{
    viewer_->ClearViewerImage(cell);
}
