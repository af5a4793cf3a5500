// The lane tip's tests run the real game through the look fixture, which lives with the look tests.
#include "game/look/LookFixture.cpp"
