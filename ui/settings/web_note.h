#pragma once

// The program's own page ("webNote"): its name, version, licence and what it is, over the whole
// screen. A tap on it, its close button or Escape closes it.

namespace platform {
class Scene;
}

namespace gesso {

void registerWebNoteTemplate(platform::Scene& scene);
// The page shown (made from its template once; shown again when it is open).
void showWebNotePage(platform::Scene& scene);

}  // namespace gesso
