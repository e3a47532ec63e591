<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutDialog</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>下载天涯帖子，整理成帖子库，离线阅读。</source>
        <translation>Downloads Tianya threads into a library to read offline.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AddressBar</name>
    <message>
        <source>删除帖子</source>
        <translation>Delete thread</translation>
    </message>
    <message>
        <source>下载更新</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>输入天涯帖子链接</source>
        <translation>Type a Tianya thread address</translation>
    </message>
    <message>
        <source>从网页存档下载</source>
        <translation>From the Web Archive</translation>
    </message>
    <message>
        <source>从网页存档（Web Archive）下载框中网址的帖子</source>
        <translation>Download the thread at the address in the box from the Web Archive</translation>
    </message>
</context>
<context>
    <name>AuthorTreePane</name>
    <message>
        <source>作者列表</source>
        <translation>Starters</translation>
    </message>
</context>
<context>
    <name>CategoryMenu</name>
    <message>
        <source>请先在左边的树中选择一个类别。</source>
        <translation>Choose a category in the tree on the left first.</translation>
    </message>
    <message>
        <source>已经有一个名为“%1”的类别，请换一个名字。</source>
        <translation>There is already a category named “%1”. Please choose another name.</translation>
    </message>
    <message>
        <source>新类别的名称：</source>
        <translation>Name of the new category:</translation>
    </message>
    <message>
        <source>无法新建类别“%1”：%2</source>
        <translation>The category “%1” could not be made: %2</translation>
    </message>
    <message>
        <source>类别的新名称：</source>
        <translation>New name of the category:</translation>
    </message>
    <message>
        <source>无法把类别“%1”改名为“%2”：%3</source>
        <translation>The category “%1” could not be renamed to “%2”: %3</translation>
    </message>
    <message>
        <source>确定要删除类别“%1”吗？</source>
        <translation>Delete the category “%1”?</translation>
    </message>
    <message>
        <source><byte value="xd"/>
它下面的类别也一并删除。</source>
        <translation><byte value="xd"/>
The categories within it are deleted too.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
其中的帖子不会删除，仍在各自的楼主下。</source>
        <translation><byte value="xd"/>
Its threads are not deleted; they stay under their starters.</translation>
    </message>
    <message>
        <source>无法删除类别“%1”：%2</source>
        <translation>The category “%1” could not be deleted: %2</translation>
    </message>
    <message>
        <source>无法移动帖子：%1</source>
        <translation>The thread could not be moved: %1</translation>
    </message>
    <message>
        <source>%1 个帖子已移出类别</source>
        <translation>%1 thread(s) taken out of their category</translation>
    </message>
    <message>
        <source>%1 个帖子已移到类别“%2”</source>
        <translation>%1 thread(s) moved to the category “%2”</translation>
    </message>
</context>
<context>
    <name>DownloadDisplay</name>
    <message>
        <source>下载完毕</source>
        <translation>Download finished</translation>
    </message>
    <message>
        <source>下载中途停止</source>
        <translation>Download stopped</translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>存入 %1 页，新帖子 %2 个</source>
        <translation>%1 page(s) stored, %2 new post(s)</translation>
    </message>
    <message>
        <source>没有新帖子</source>
        <translation>no new posts</translation>
    </message>
    <message>
        <source>%1没有下载</source>
        <translation>%1 not downloaded</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>论坛没有回应这个帖子的网址。要改从网页存档（Web Archive）下载这个帖子吗？</source>
        <translation>The forum did not answer the thread's address. Download the thread from the Web Archive instead?</translation>
    </message>
</context>
<context>
    <name>ExportDisplay</name>
    <message>
        <source>帖子</source>
        <translation>Thread</translation>
    </message>
    <message>
        <source>正在导出 %1...</source>
        <translation>Exporting %1…</translation>
    </message>
    <message>
        <source>已导出 %1 个帖子到 %2</source>
        <translation>Exported %1 post(s) to %2</translation>
    </message>
    <message>
        <source>导出失败。</source>
        <translation>The export failed.</translation>
    </message>
    <message>
        <source>%1 是一个文件夹，请另选一个文件名。</source>
        <translation>%1 is a folder. Please choose another file name.</translation>
    </message>
    <message>
        <source>文件 %1 已经存在，要替换它吗？</source>
        <translation>The file %1 exists already. Replace it?</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>EPUB 电子书(*.epub)|*.epub|文本文件(*.txt)|*.txt|</source>
        <translation>EPUB books(*.epub)|*.epub|Text files(*.txt)|*.txt|</translation>
    </message>
    <message>
        <source>请先在帖子列表中选择一个帖子，导出的是浏览区中显示的帖子。</source>
        <translation>Choose a thread in the thread list first: the export writes the posts the viewer shows.</translation>
    </message>
</context>
<context>
    <name>LibraryMenu</name>
    <message>
        <source>新建帖子库</source>
        <translation>New Library</translation>
    </message>
    <message>
        <source>新建天涯帖子库出现错误！</source>
        <translation>The library could not be created.</translation>
    </message>
    <message>
        <source>打开帖子库</source>
        <translation>Open Library</translation>
    </message>
    <message>
        <source>帖子库没有压缩：%1。<byte value="xd"/>
帖子库文件没有改动。</source>
        <translation>The library was not compacted: %1.<byte value="xd"/>
The library file is unchanged.</translation>
    </message>
    <message>
        <source>压缩前文件大小：%1 字节<byte value="xd"/>
压缩后文件大小：%2 字节</source>
        <translation>Size before: %1 bytes<byte value="xd"/>
Size after: %2 bytes</translation>
    </message>
    <message>
        <source>压缩完毕</source>
        <translation>Compacting Finished</translation>
    </message>
    <message>
        <source>备份帖子库</source>
        <translation>Back Up Library</translation>
    </message>
    <message>
        <source>备份没有完成：%1。</source>
        <translation>The backup was not made: %1.</translation>
    </message>
    <message>
        <source> 字节</source>
        <translation> bytes</translation>
    </message>
    <message>
        <source><byte value="xd"/>
图片： %1 张，%2 字节</source>
        <translation><byte value="xd"/>
Pictures: %1, %2 bytes</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>帖子库属性</source>
        <translation>Library Properties</translation>
    </message>
    <message>
        <source>请输入新建文件名称...</source>
        <translation>Name of the new library…</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
要另选一个帖子库吗？</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Choose another library?</translation>
    </message>
    <message>
        <source>帖子库版本： </source>
        <translation>Library version: </translation>
    </message>
    <message>
        <source><byte value="xd"/>
文件大小： </source>
        <translation><byte value="xd"/>
File size: </translation>
    </message>
    <message>
        <source><byte value="xd"/>
可更新： </source>
        <translation><byte value="xd"/>
Can be updated: </translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>类别(&amp;C)</source>
        <translation>&amp;Categories</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>这个帖子的地址不是网页地址，无法在浏览器中打开。</source>
        <translation>The address of this thread is not a web address; it cannot be opened in the browser.</translation>
    </message>
    <message>
        <source>%1-备份-%2.mdb</source>
        <translation>%1-backup-%2.mdb</translation>
    </message>
    <message>
        <source>备份帖子库</source>
        <translation>Back Up Library</translation>
    </message>
    <message>
        <source>帖子库已备份到 %1</source>
        <translation>The library was backed up to %1</translation>
    </message>
    <message>
        <source>正在下载帖子</source>
        <translation>A thread is being downloaded</translation>
    </message>
    <message>
        <source>正在全部更新</source>
        <translation>Every thread is being updated</translation>
    </message>
    <message>
        <source>%1。现在退出会停止它，已经下载完的页面都会保留。<byte value="xd"/>
确定要退出吗？</source>
        <translation>%1. Quitting now stops it; every page downloaded so far is kept.<byte value="xd"/>
Quit anyway?</translation>
    </message>
    <message>
        <source>复制帖子文字(&amp;C)</source>
        <translation>&amp;Copy the post's text</translation>
    </message>
    <message>
        <source>标记已读到这里(&amp;R)</source>
        <translation>Mark &amp;read up to here</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>启动时打开这个帖子库(&amp;L)：</source>
        <translation>&amp;Library to open at start-up:</translation>
    </message>
    <message>
        <source>选择帖子库</source>
        <translation>Choose a library</translation>
    </message>
    <message>
        <source>最小化到通知区域(&amp;M)</source>
        <translation>&amp;Minimise to the notification area</translation>
    </message>
    <message>
        <source>从网上载入帖子中的图片(&amp;W)</source>
        <translation>Load pictures from the &amp;web</translation>
    </message>
    <message>
        <source>把图片和帖子一起保存(&amp;K)</source>
        <translation>&amp;Keep pictures with the posts</translation>
    </message>
    <message>
        <source>每页最长下载时间(&amp;D)：</source>
        <translation>Page &amp;deadline:</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>下载一页最多用的时间</source>
        <translation>The longest time a download may spend on one page</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>选项没有保存。</source>
        <translation>The options could not be saved.</translation>
    </message>
</context>
<context>
    <name>PictureCollectorDisplay</name>
    <message>
        <source>正在保存图片，还有 %1 张</source>
        <translation>Saving pictures, %1 to go</translation>
    </message>
</context>
<context>
    <name>PostViewDisplay</name>
    <message>
        <source>下载完成。</source>
        <translation>Done.</translation>
    </message>
</context>
<context>
    <name>ReaderMenus</name>
    <message>
        <source>移到类别(&amp;M)</source>
        <translation>&amp;Move to Category</translation>
    </message>
    <message>
        <source>不属于任何类别</source>
        <translation>No Category</translation>
    </message>
</context>
<context>
    <name>ReaderSelection</name>
    <message>
        <source>帖子库中没有这个帖子：</source>
        <translation>The library has no such thread: </translation>
    </message>
</context>
<context>
    <name>SavedPagesDisplay</name>
    <message>
        <source>保存的网页|*.html;*.htm;*.shtml|</source>
        <translation>Saved web pages|*.html;*.htm;*.shtml|</translation>
    </message>
    <message>
        <source>导入保存的网页</source>
        <translation>Import saved web pages</translation>
    </message>
    <message>
        <source>来源：%1</source>
        <translation>Source: %1</translation>
    </message>
    <message>
        <source>正在导入第 %1 个帖子（共 %2 个）：%3</source>
        <translation>Importing thread %1 of %2: %3</translation>
    </message>
    <message>
        <source>

以下 %1 个文件不是天涯的帖子页面，没有导入：
%2</source>
        <translation>

These %1 files are no thread pages of the forum and were not imported:
%2</translation>
    </message>
    <message>
        <source>导入完毕</source>
        <translation>Import done</translation>
    </message>
    <message>
        <source>没有导入任何帖子</source>
        <translation>No thread was imported</translation>
    </message>
</context>
<context>
    <name>SearchDialog</name>
    <message>
        <source>所有帖子</source>
        <translation>Every thread</translation>
    </message>
    <message>
        <source>作者（不填则为所有作者）</source>
        <translation>Author (empty: every author)</translation>
    </message>
    <message>
        <source>范围(&amp;R)：</source>
        <translation>In &amp;threads:</translation>
    </message>
    <message>
        <source>作者(&amp;A)：</source>
        <translation>&amp;Author:</translation>
    </message>
    <message>
        <source>只在“%1”中</source>
        <translation>Only in “%1”</translation>
    </message>
    <message>
        <source>要找的文字（至少两个字）</source>
        <translation>Text to find (two characters at least)</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>帖子</source>
        <translation>Thread</translation>
    </message>
    <message>
        <source>作者</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>没有打开帖子库。</source>
        <translation>No library is open.</translation>
    </message>
    <message>
        <source>没有找到含“%1”的帖子。</source>
        <translation>No post holds “%1”.</translation>
    </message>
    <message>
        <source>找到的帖子超过 %1 个，只列出前 %1 个；请输入更长的文字。</source>
        <translation>More than %1 posts were found; the first %1 are listed. Please type a longer text.</translation>
    </message>
    <message>
        <source>找到 %1 个帖子。双击一个帖子，在浏览区中显示它。</source>
        <translation>%1 post(s) found. Double-click a post to show it in the viewer.</translation>
    </message>
    <message>
        <source>搜索帖子</source>
        <translation>Search Posts</translation>
    </message>
    <message>
        <source>请至少输入两个字再搜索。</source>
        <translation>Type two characters at least to search.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>%1 已经在运行，但它的窗口没有回应。</source>
        <translation>%1 is already running, but its window does not answer.</translation>
    </message>
    <message>
        <source>天涯帖子库没有找到，<byte value="xd"/>
需要立即新建一个吗？</source>
        <translation>No thread library was found.<byte value="xd"/>
Make one now?</translation>
    </message>
    <message>
        <source>新建天涯帖子库出现错误！</source>
        <translation>The library could not be created.</translation>
    </message>
    <message>
        <source>新建的天涯帖子库保存在:<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>The new library is kept in:<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>打开帖子库</source>
        <translation>Open Library</translation>
    </message>
</context>
<context>
    <name>ThreadListModel</name>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>帖子标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>作者</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>帖数</source>
        <translation>Posts</translation>
    </message>
    <message>
        <source>未读</source>
        <translation>Unread</translation>
    </message>
    <message>
        <source>帖子链接</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>%1（%2版）</source>
        <translation>%1 (board %2)</translation>
    </message>
</context>
<context>
    <name>ThreadListPane</name>
    <message>
        <source>隐藏帖子列表</source>
        <translation>Hide the thread list</translation>
    </message>
    <message>
        <source>显示帖子列表</source>
        <translation>Show the thread list</translation>
    </message>
    <message>
        <source>帖子列表</source>
        <translation>Threads</translation>
    </message>
    <message>
        <source>文章浏览</source>
        <translation>Reading</translation>
    </message>
</context>
<context>
    <name>ThreadMenu</name>
    <message>
        <source>确定要删除帖子“%1”吗？<byte value="xd"/>
它的 %2 个帖子会从帖子库中删除，无法恢复。</source>
        <translation>Delete the thread “%1”?<byte value="xd"/>
Its %2 post(s) are deleted from the library for good.</translation>
    </message>
    <message>
        <source>已删除帖子“%1”及其 %2 个帖子</source>
        <translation>Deleted the thread “%1” and its %2 post(s)</translation>
    </message>
    <message>
        <source>删除文章出现错误！</source>
        <translation>The thread could not be deleted.</translation>
    </message>
</context>
<context>
    <name>TitleTexts</name>
    <message>
        <source>下共 %1 篇帖子。 </source>
        <translation> holds %1 thread(s). </translation>
    </message>
    <message>
        <source>共1位作者。 </source>
        <translation> holds 1 starter. </translation>
    </message>
    <message>
        <source>共 %1 位作者。 </source>
        <translation> holds %1 starters. </translation>
    </message>
</context>
<context>
    <name>UpdateAllDisplay</name>
    <message>
        <source>全部更新</source>
        <translation>Update All</translation>
    </message>
    <message>
        <source>停止全部更新</source>
        <translation>Stop Updating</translation>
    </message>
    <message>
        <source>全部更新：第 %1/%2 个帖子《%3》</source>
        <translation>Updating all: thread %1/%2 “%3”</translation>
    </message>
    <message>
        <source>，第 %1/%2 页</source>
        <translation>, page %1/%2</translation>
    </message>
    <message>
        <source>，新增回复 %1 个</source>
        <translation>, %1 new post(s)</translation>
    </message>
</context>
<context>
    <name>UpgradeProgressDialog</name>
    <message>
        <source>正在为帖子库建立搜索索引，请稍候……</source>
        <translation>Building the library&apos;s search index, please wait…</translation>
    </message>
</context>
<context>
    <name>ViewFilterBar</name>
    <message>
        <source>显示全部</source>
        <translation>All posts</translation>
    </message>
    <message>
        <source>只看楼主</source>
        <translation>Starter only</translation>
    </message>
    <message>
        <source>按F5增加楼主显示</source>
        <translation>F5 adds the starter</translation>
    </message>
    <message>
        <source>帖子浏览</source>
        <translation>Posts</translation>
    </message>
</context>
<context>
    <name>WindowActions</name>
    <message>
        <source>新建帖子库(&amp;N)…</source>
        <translation>&amp;New Library…</translation>
    </message>
    <message>
        <source>新建帖子库</source>
        <translation>New Library</translation>
    </message>
    <message>
        <source>打开帖子库(&amp;O)…</source>
        <translation>&amp;Open Library…</translation>
    </message>
    <message>
        <source>打开帖子库</source>
        <translation>Open Library</translation>
    </message>
    <message>
        <source>压缩帖子库(&amp;C)</source>
        <translation>&amp;Compact Library</translation>
    </message>
    <message>
        <source>压缩帖子库</source>
        <translation>Compact Library</translation>
    </message>
    <message>
        <source>备份帖子库(&amp;B)…</source>
        <translation>&amp;Back Up Library…</translation>
    </message>
    <message>
        <source>备份帖子库</source>
        <translation>Back Up Library</translation>
    </message>
    <message>
        <source>导出(&amp;E)…</source>
        <translation>&amp;Export…</translation>
    </message>
    <message>
        <source>帖子库属性(&amp;R)…</source>
        <translation>Library P&amp;roperties…</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>新建类别(&amp;N)…</source>
        <translation>&amp;New Category…</translation>
    </message>
    <message>
        <source>新建类别</source>
        <translation>New Category</translation>
    </message>
    <message>
        <source>重命名类别(&amp;R)…</source>
        <translation>&amp;Rename Category…</translation>
    </message>
    <message>
        <source>重命名类别</source>
        <translation>Rename Category</translation>
    </message>
    <message>
        <source>删除类别(&amp;D)</source>
        <translation>&amp;Delete Category</translation>
    </message>
    <message>
        <source>删除类别</source>
        <translation>Delete Category</translation>
    </message>
    <message>
        <source>作者列表(&amp;A)</source>
        <translation>&amp;Author Pane</translation>
    </message>
    <message>
        <source>打开帖子(&amp;O)</source>
        <translation>&amp;Open Thread</translation>
    </message>
    <message>
        <source>删除帖子(&amp;D)</source>
        <translation>&amp;Delete Thread</translation>
    </message>
    <message>
        <source>删除选中的帖子</source>
        <translation>Delete the chosen thread</translation>
    </message>
    <message>
        <source>复制帖子地址(&amp;C)</source>
        <translation>&amp;Copy Thread Address</translation>
    </message>
    <message>
        <source>在浏览器中打开(&amp;B)</source>
        <translation>Open in &amp;Browser</translation>
    </message>
    <message>
        <source>搜索帖子(&amp;S)…</source>
        <translation>&amp;Search Posts…</translation>
    </message>
    <message>
        <source>放大(&amp;I)</source>
        <translation>Zoom &amp;In</translation>
    </message>
    <message>
        <source>缩小(&amp;O)</source>
        <translation>Zoom &amp;Out</translation>
    </message>
    <message>
        <source>原始大小(&amp;R)</source>
        <translation>&amp;Reset Zoom</translation>
    </message>
    <message>
        <source>转到地址栏(&amp;L)</source>
        <translation>Go to the Address &amp;Box</translation>
    </message>
    <message>
        <source>使用帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>选项(&amp;O)…</source>
        <translation>&amp;Options…</translation>
    </message>
    <message>
        <source>关于(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>恢复窗口(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>导入旧版帖子库(&amp;I)…</source>
        <translation>&amp;Import an old library…</translation>
    </message>
    <message>
        <source>导入保存的网页(&amp;W)…</source>
        <translation>Import saved &amp;web pages…</translation>
    </message>
    <message>
        <source>从网页存档下载(&amp;A)</source>
        <translation>From the Web &amp;Archive</translation>
    </message>
</context>
<context>
    <name>WindowTexts</name>
    <message>
        <source>天涯帖子库(*.mdb)|*.mdb|</source>
        <translation>Thread libraries(*.mdb)|*.mdb|</translation>
    </message>
    <message>
        <source>没有打开的天涯帖子库。<byte value="xd"/>
请先用“文件”菜单的“打开帖子库”选择一个帖子库，或用“新建帖子库”新建一个。</source>
        <translation>No library is open.<byte value="xd"/>
Choose one with “Open Library” on the File menu, or make one with “New Library”.</translation>
    </message>
</context>
</TS>
