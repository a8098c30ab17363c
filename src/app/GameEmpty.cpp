// Placeholder translation unit so the game library links before its subsystems exist.
