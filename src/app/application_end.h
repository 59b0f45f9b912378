// Ending the program from anywhere, also while start-up still runs: the close and
// terminate window messages and a wrong procedure password all come here.
#pragma once

namespace velloran {

/// Ends the program as the platform's terminate does: the event loop ends, and so do the
/// nested loops of dialogs that are open; dialogs opened afterwards return at once. When
/// the event loop has not started yet (a start-up dialog was open), it never starts.
void EndApplication();

/// True once EndApplication was called; the program entry then skips the event loop.
bool ApplicationEnding();

} // namespace velloran
