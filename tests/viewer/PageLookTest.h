#pragma once

#include <QObject>

// The viewer's page as a reader sees it: in the window's palette, header
// rows whole at any width and zoom, the zoom kept from page to page,
// pictures that arrive while the thread is open, a picture shown large,
// and the commands of a post's context menu.
class PageLookTest : public QObject
{
    Q_OBJECT

private slots:
    void aDarkWindowGetsADarkPage();
    void theHelpPageFollowsThePaletteReadably();
    void headerRowsShowWholeAtAnyWidthAndZoom_data();
    void headerRowsShowWholeAtAnyWidthAndZoom();
    void zoomGoesByStepsAndStaysForTheNextPage();
    void aPictureStoredLaterTakesItsPlaceholdersPlace();
    void aClickedPictureShowsLargeUntilTheNextClick();
    void aPostsMenuCommandsCopyAndMarkRead();
};
