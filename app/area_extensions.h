#pragma once

// Attaches every area's pages, handlers and services to the main window. Called once by the
// program before the main window is created.
void RegisterAreaExtensions();
