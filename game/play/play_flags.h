#pragma once

// Class-wide flags shared by the menu and the play controller. They live in
// their own header so the menu can read them without pulling in the play
// scene; ZirePlayUI exposes the same flags under its own name.
struct PlayFlags {
    // Set by the play scene's "next level" button: the menu opens the level
    // panel of the stored mode straight away.
    static inline bool isnextClick = false;
    // Set by the garage's Back: the menu opens the level panel of the stored mode once.
    static inline bool levelChoice = false;
    static inline bool tfunction = false;
    static inline bool doublecoinbool = false;
};
