#pragma once

/// Gives the driver the game's own commands: `host ENTRY [ARGUMENT]` (an entry point of the host, as if
/// the host had called it) and the profile's `set`, `card` and `profile`. Called by the creation hook
/// while a driver runs the game.
void installDriveHooks();
