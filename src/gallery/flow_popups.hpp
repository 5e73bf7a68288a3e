#pragma once
// "FlowPopups": the flow popups and UI utilities at work. The terms popup opens at start; buttons
// open the tutorial (from page 1 and from page 9) and the rating popup, draw the curtain out and
// back in, and restart a count-up label; below them an area drags by touch or mouse. The last
// result an opener received is shown at the top. A development aid, like the galleries.
void RegisterFlowPopups();
