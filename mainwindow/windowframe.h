#pragma once

// The borderless window's skinned frame behaves like a system frame: a
// press near an edge or corner of a frame piece hands a resize to the window
// system, a press on the title pieces hands it a move, and the pointer shows
// the matching sizing shape. Nothing of this while the window is maximised.

#include "platform/win/controlarray.h"
#include "platform/win/controls.h"

#include <QPoint>

#include <cstdint>
#include <optional>

class QWidget;
struct ExplorerState;

// Hit codes: 0 nothing, 2 caption (move), 10 left, 11 right, 12 top,
// 13 top-left, 14 top-right, 15 bottom, 16 bottom-left, 17 bottom-right.
// x, y: the point within piece index, in twips; w, h: that piece's size;
// titleHeight: the height of piece 4.
int FrameHitCode(int index, double x, double y, double w, double h, double titleHeight);
// The mouse-pointer code over piece index at x, y: 0 default, 6 NE-SW,
// 7 N-S, 8 NW-SE, 9 W-E.
int FramePointer(int index, double x, double y, double w, double h);

// Hands a resize (codes 10-17; others do nothing) or a move of the window
// to the window system. pressAt: where the press was, in global pixels (the
// pointer's position when not given); button: the button held (1 left,
// 2 right), which the move or resize follows.
void StartFrameResize(QWidget* window, int hitCode, std::optional<QPoint> pressAt = std::nullopt, int button = 1);
void StartWindowDrag(QWidget* window, std::optional<QPoint> pressAt = std::nullopt, int button = 1);

// The frame pieces' press and move events. The frame is the window's
// SkinPiece array; of the window's state it reads the maximised flag and
// sets the button latch.
void WireWindowFrame(platform::forms::ControlArray<platform::forms::Image>& pieces, ExplorerState& state);
