#pragma once

#include <QTextStream>

class PictureCollector;

// Lets the pictures still waiting or on their way reach the library, telling
// on err how many are left, then says how many were stored and failed.
void waitForPictures(PictureCollector& pictures, QTextStream& err);
