# Who publishes the package and where it points: the one place for the
# package's identity. The Debian control fields, the AppStream metadata and the
# manual page all read these.
set(RP_APP_ID com.quembri.rhythmpads)
set(RP_APP_NAME "Rhythm Pads")
set(RP_APP_SUMMARY "Looped percussion rhythms of nine regional styles")
# Menu categories of the desktop entry and of the AppStream metadata.
set(RP_APP_CATEGORIES AudioVideo Audio Music)
set(RP_APP_DEVELOPER Quembri)
set(RP_PACKAGE_MAINTAINER "Quembri <support@quembri.com>")
set(RP_PACKAGE_SECTION sound)
set(RP_PACKAGE_HOMEPAGE "https://www.quembri.com")
# The screenshots of docs/ as published on the home page, for software centres.
set(RP_SCREENSHOT_URL_BASE "${RP_PACKAGE_HOMEPAGE}/rhythmpads/screenshots")
# Each screenshot of docs/ with its caption, the default one first.
set(RP_SCREENSHOTS
    "room_1_sharqy_1.png|The Sharqi 1 screen with its pads, tempo and volume sliders"
    "first_page.png|The landing page with the nine regional styles"
    "interstitial.png|A full-screen advert for another app of the maker")
# Fonts the data asks fontconfig for, and the certificate store that HTTPS
# needs: none of them a shared library, so the library scan cannot see them.
set(RP_PACKAGE_EXTRA_DEPENDS "fonts-dejavu-core, fonts-noto-core, ca-certificates")
