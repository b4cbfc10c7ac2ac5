// The missions of the demo map: a short story of a few missions that switch each other on.
#pragma once

// Into the mission data manager of the running game; the map saver writes them to mission.inc.
void AddDemoMissions();
