#pragma once
// The editor's images and font compiled into a single-file deliverable.

// Registers every embedded image (as "Name@2x.png") and the font with the
// graphics layer's resource look-up. Safe to call more than once.
void RegisterHalvorineResources();
