#pragma once
// "WidgetGallery": a screen that shows the widget toolkit at work: a clipped scroll list with
// labels in all 16 display languages, buttons, toggles, a slider, an input field and tweens.
void RegisterWidgetGallery();
