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
    <name>AddressGuard</name>
    <message>
        <source>找不到服务器 %1（%2）</source>
        <translation>The server %1 cannot be found (%2)</translation>
    </message>
    <message>
        <source>地址指向本机或局域网，未下载</source>
        <translation>The address points to this computer or the local network; not downloaded</translation>
    </message>
</context>
<context>
    <name>ArchiveFetcher</name>
    <message>
        <source>这不是帖子的网址</source>
        <translation>This is not the address of a thread</translation>
    </message>
    <message>
        <source>从网页存档下载失败：%1</source>
        <translation>Downloading from the Web Archive failed: %1</translation>
    </message>
    <message>
        <source>没有存档</source>
        <translation>not in the Web Archive</translation>
    </message>
</context>
<context>
    <name>ArchiveGate</name>
    <message>
        <source>网页存档一再要求放慢速度，已停止向它要网页，请过一会儿再试</source>
        <translation>The Web Archive asked again and again to slow down; no more pages are asked of it. Please try again later</translation>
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
    <name>ClassicLayout</name>
    <message>
        <source>网页的结构过于复杂（表格层层相套），不是正常的帖子页面</source>
        <translation>The page is structured too intricately (tables nested too deep); it is not a normal thread page</translation>
    </message>
</context>
<context>
    <name>Database</name>
    <message>
        <source>%1。</source>
        <translation>%1.</translation>
    </message>
</context>
<context>
    <name>DownloadCommands</name>
    <message>
        <source>%1没有下载</source>
        <translation>%1 not downloaded</translation>
    </message>
    <message>
        <source>%1没有保存</source>
        <translation>%1 not saved</translation>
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
        <translation>The forum did not answer the thread&apos;s address. Download the thread from the Web Archive instead?</translation>
    </message>
    <message>
        <source>来源：%1</source>
        <translation>Source: %1</translation>
    </message>
</context>
<context>
    <name>EpubDocuments</name>
    <message>
        <source>帖子 %1</source>
        <translation>Thread %1</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>Contents</translation>
    </message>
</context>
<context>
    <name>EpubPicture</name>
    <message>
        <source>[图片]</source>
        <translation>[picture]</translation>
    </message>
    <message>
        <source>[图片：%1]</source>
        <translation>[picture: %1]</translation>
    </message>
</context>
<context>
    <name>EpubWriter</name>
    <message>
        <source>第%1帖</source>
        <translation>Post %1</translation>
    </message>
    <message>
        <source>第%1–%2帖</source>
        <translation>Posts %1–%2</translation>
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
    <message>
        <source>导出已停止，没有写入文件。</source>
        <translation>The export was stopped; no file was written.</translation>
    </message>
</context>
<context>
    <name>HelpPage</name>
    <message>
        <source>1.首次打开新建帖子库</source>
        <translation>1. On the first start, make a new library</translation>
    </message>
    <message>
        <source>2.输入天涯帖子链接，点击下载更新按钮自动下载</source>
        <translation>2. Type a Tianya thread address and press Download</translation>
    </message>
    <message>
        <source>3.选择帖子，点击下载更新按钮自动下载更新</source>
        <translation>3. Choose a thread and press Download to fetch what is new</translation>
    </message>
    <message>
        <source>欢迎使用Velmora System...</source>
        <translation>Welcome to Velmora System...</translation>
    </message>
    <message>
        <source>Velmora — 天涯帖子离线阅读</source>
        <translation>Velmora — Tianya threads to read offline</translation>
    </message>
    <message>
        <source>基本流程简要介绍</source>
        <translation>Getting started</translation>
    </message>
    <message>
        <source>如果你第一次使用，系统会让你先新建一个帖子库，存放天涯帖子数据。下次打开就默认打开这个帖子库了。</source>
        <translation>When you use the program for the first time, it asks you to make a new library to keep the Tianya threads in. From then on it opens this library at every start.</translation>
    </message>
    <message>
        <source>新建帖子库</source>
        <translation>New library</translation>
    </message>
    <message>
        <source>直接输入你想要追的天涯帖子链接，点击下载更新按钮自动下载</source>
        <translation>Type the address of the Tianya thread you want to follow and press Download: the thread is downloaded.</translation>
    </message>
    <message>
        <source>下载新帖子</source>
        <translation>Download a new thread</translation>
    </message>
    <message>
        <source>如果你已经下载过了，系统就会显示出你历史下载过的帖子。你可以点击下载更新自动更新</source>
        <translation>Threads you have downloaded before are listed. Press Download to bring one up to date.</translation>
    </message>
    <message>
        <source>更新帖子</source>
        <translation>Update a thread</translation>
    </message>
</context>
<context>
    <name>HtmlDocument</name>
    <message>
        <source>网页的元素超过 %L1 个，不是正常的帖子页面</source>
        <translation>The page has more than %L1 elements; it is not a normal thread page</translation>
    </message>
    <message>
        <source>网页中元素的属性多得不合常理（一个元素带有 %L1 个以上的属性，或者所有元素的属性合起来太多），不是正常的帖子页面</source>
        <translation>The page&apos;s elements have unreasonably many attributes (one element has more than %L1, or all of them together have too many); it is not a normal thread page</translation>
    </message>
    <message>
        <source>网页的元素嵌套超过 %L1 层，不是正常的帖子页面</source>
        <translation>The page&apos;s elements are nested more than %L1 levels deep; it is not a normal thread page</translation>
    </message>
</context>
<context>
    <name>HttpAnswer</name>
    <message>
        <source>服务器回答 HTTP %1 %2</source>
        <translation>The server answered HTTP %1 %2</translation>
    </message>
</context>
<context>
    <name>JetFile</name>
    <message>
        <source>无法读取文件 %1：%2。</source>
        <translation>The file %1 cannot be read: %2.</translation>
    </message>
    <message>
        <source>打不开它的第一页</source>
        <translation>its first page cannot be opened</translation>
    </message>
    <message>
        <source>读不出它的表目录</source>
        <translation>its list of tables cannot be read</translation>
    </message>
    <message>
        <source>文件 %1 不是旧版程序的帖子库：它没有 %2 表。</source>
        <translation>The file %1 is not a library of the old program: it has no table %2.</translation>
    </message>
    <message>
        <source>%1 表的定义读不出</source>
        <translation>the definition of the table %1 cannot be read</translation>
    </message>
    <message>
        <source>文件 %1 不是旧版程序的帖子库：它的 %2 表缺少 %3 列，或者这些列的类型不对。</source>
        <translation>The file %1 is not a library of the old program: its table %2 lacks the column(s) %3, or they are of the wrong type.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>JetFileCheck</name>
    <message>
        <source>文件 %1 已损坏或不完整（%2），无法导入。</source>
        <translation>The file %1 is damaged or incomplete (%2) and cannot be imported.</translation>
    </message>
    <message>
        <source>无法读取文件 %1：%2。</source>
        <translation>The file %1 cannot be read: %2.</translation>
    </message>
    <message>
        <source>文件 %1 已经是 Velmora 的帖子库（SQLite 数据库），不是旧版程序的帖子库，不需要导入：直接打开它即可。</source>
        <translation>The file %1 is already a Velmora library (an SQLite database), not a library of the old program; there is nothing to import: just open it.</translation>
    </message>
    <message>
        <source>Access 2007 或更新版本</source>
        <translation>Access 2007 or later</translation>
    </message>
    <message>
        <source>未知版本</source>
        <translation>an unknown version</translation>
    </message>
    <message>
        <source>文件 %1 是 %2 格式的数据库，不是旧版程序的帖子库（Jet 4，Access 2000 格式），无法导入。</source>
        <translation>The file %1 is a database (%2), not a library of the old program (Jet 4, the Access 2000 format); it cannot be imported.</translation>
    </message>
    <message>
        <source>文件 %1 不是旧版程序的帖子库：它不是 Jet（Access）数据库文件。</source>
        <translation>The file %1 is not a library of the old program: it is not a Jet (Access) database file.</translation>
    </message>
    <message>
        <source>文件只有 %1 字节</source>
        <translation>the file has only %1 bytes</translation>
    </message>
    <message>
        <source>文件长度 %1 字节不是整页，结尾被截断</source>
        <translation>the file&apos;s length of %1 bytes is not a whole number of pages; its end is cut off</translation>
    </message>
    <message>
        <source>文件 %1 是加密的 Jet 数据库，无法导入。</source>
        <translation>The file %1 is an encrypted Jet database and cannot be imported.</translation>
    </message>
    <message>
        <source>第 %1 页不是表定义</source>
        <translation>page %1 is not a table definition</translation>
    </message>
    <message>
        <source>第 %1 页的表定义列数不对</source>
        <translation>the table definition on page %1 has the wrong number of columns</translation>
    </message>
    <message>
        <source>第 %1 页的表定义接续页不对</source>
        <translation>the table definition on page %1 continues on a wrong page</translation>
    </message>
    <message>
        <source>第 %1 页的表找不到它的数据页表</source>
        <translation>the table on page %1 has no map of its data pages</translation>
    </message>
    <message>
        <source>第 %1 页的表的数据页在文件之外</source>
        <translation>a data page of the table on page %1 lies outside the file</translation>
    </message>
    <message>
        <source>第 %1 页的表的数据页表类型不明</source>
        <translation>the map of data pages of the table on page %1 is of an unknown kind</translation>
    </message>
    <message>
        <source>第 %1 页的表的数据页表指向文件之外</source>
        <translation>the map of data pages of the table on page %1 points outside the file</translation>
    </message>
    <message>
        <source>Jet 3（Access 97）</source>
        <translation>Jet 3 (Access 97)</translation>
    </message>
</context>
<context>
    <name>JetImportDisplay</name>
    <message>
        <source><byte value="xd"/>
导入的帖子还没有编入搜索索引（%1），第一次搜索时会先编入。</source>
        <translation><byte value="xd"/>
The imported posts are not in the search index yet (%1); the first search adds them.</translation>
    </message>
    <message>
        <source>%1 是旧版程序的帖子库，Velmora 不能直接打开它。<byte value="xd"/>
要把它导入到旁边的新帖子库 %2 并打开吗？旧文件不会被改动。</source>
        <translation>%1 is a library of the old program; Velmora cannot open it as it is.<byte value="xd"/>
Import it into the new library %2 beside it and open that? The old file is not changed.</translation>
    </message>
    <message>
        <source>导入旧版帖子库…</source>
        <translation>Import an Old Library…</translation>
    </message>
    <message>
        <source>导入旧版帖子库出现错误！</source>
        <translation>The old library could not be imported.</translation>
    </message>
    <message>
        <source>正在导入旧版帖子库，请稍候……</source>
        <translation>Importing the old library, please wait…</translation>
    </message>
    <message>
        <source>正在为导入的帖子建立搜索索引，请稍候……</source>
        <translation>Adding the imported posts to the search index, please wait…</translation>
    </message>
</context>
<context>
    <name>JetLibraryImport</name>
    <message>
        <source>帖子库为只读，不能写入</source>
        <translation>the library is read-only and cannot be written</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>%1 没有导入，帖子库保持原样：%2。</source>
        <translation>%1 was not imported and the library is unchanged: %2.</translation>
    </message>
    <message>
        <source>已从 %1 导入 %2 个新帖子、%3 条回复</source>
        <translation>Imported %2 new thread(s) and %3 post(s) from %1</translation>
    </message>
    <message>
        <source>；%1 个帖子库里已有的帖子补上了缺少的回复</source>
        <translation>; %1 thread(s) already in the library got their missing posts</translation>
    </message>
    <message>
        <source>；新建分类 %1 个</source>
        <translation>; categories made: %1</translation>
    </message>
    <message>
        <source>；%1 条回复帖子库里已经有了，没有重复导入</source>
        <translation>; %1 post(s) were already in the library and were not imported again</translation>
    </message>
    <message>
        <source>；%1 条回复不属于任何帖子，没有导入</source>
        <translation>; %1 post(s) belong to no thread and were not imported</translation>
    </message>
    <message>
        <source>文件 %1 就是要导入的帖子库本身，不能导入到它自己。</source>
        <translation>The file %1 is the library being imported into; a library cannot be imported into itself.</translation>
    </message>
    <message>
        <source>。</source>
        <translation>.</translation>
    </message>
</context>
<context>
    <name>JetTable</name>
    <message>
        <source>一行数据找不到</source>
        <translation>a row of data cannot be found</translation>
    </message>
    <message>
        <source>一行数据读不出</source>
        <translation>a row of data cannot be read</translation>
    </message>
    <message>
        <source>一行数据越出所在页</source>
        <translation>a row of data runs past the end of its page</translation>
    </message>
    <message>
        <source>一段长文本的开头不全</source>
        <translation>the start of a long text is incomplete</translation>
    </message>
    <message>
        <source>一段长文本的长度超出文件</source>
        <translation>a long text is longer than the file</translation>
    </message>
    <message>
        <source>一段长文本所在的页找不到</source>
        <translation>the page of a long text cannot be found</translation>
    </message>
    <message>
        <source>一段长文本所在的页不是长文本页</source>
        <translation>the page of a long text is not a page of long texts</translation>
    </message>
    <message>
        <source>一段长文本的接续不全</source>
        <translation>the continuation of a long text is incomplete</translation>
    </message>
    <message>
        <source>一段长文本比它说的长</source>
        <translation>a long text is longer than it says</translation>
    </message>
    <message>
        <source>一段长文本不全</source>
        <translation>a long text is incomplete</translation>
    </message>
</context>
<context>
    <name>LaterLayout</name>
    <message>
        <source>网页上的帖子（%1-%2）不是地址所指的帖子（%3）</source>
        <translation>The thread on the page (%1-%2) is not the thread the address names (%3)</translation>
    </message>
</context>
<context>
    <name>LaterPageParts</name>
    <message>
        <source>网页声称这个帖子有 %1 页，超过了 %L2 页，不是正常的帖子页面</source>
        <translation>The page claims the thread has %1 pages, more than %L2; it is not a normal thread page</translation>
    </message>
    <message>
        <source>网页的结构过于复杂（元素层层相套），不是正常的帖子页面</source>
        <translation>The page is structured too intricately (elements nested too deep); it is not a normal thread page</translation>
    </message>
</context>
<context>
    <name>LibraryFile</name>
    <message>
        <source>文件不允许写入</source>
        <translation>the file may not be written</translation>
    </message>
    <message>
        <source>另一个程序正在写入它</source>
        <translation>another program is writing it</translation>
    </message>
</context>
<context>
    <name>LibraryGuard</name>
    <message>
        <source>无法写入文件 %1：那是正在使用的帖子库文件，请另选一个文件名。</source>
        <translation>The file %1 cannot be written: it is the library in use. Please choose another file name.</translation>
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
    <message>
        <source>打开天涯帖子库出现错误！</source>
        <translation>The library could not be opened.</translation>
    </message>
    <message>
        <source>帖子库文件已损坏，现以只读方式打开，不会再往里写入。<byte value="xd"/>
用“文件”菜单的“备份帖子库”可以把还能读出的帖子保存到一个新的帖子库。</source>
        <translation>The library file is damaged; it is open read-only and nothing more is written to it.<byte value="xd"/>
“Back Up Library” on the File menu saves the posts that can still be read into a new library.</translation>
    </message>
</context>
<context>
    <name>LibraryUpdate</name>
    <message>
        <source>全部更新已取消：</source>
        <translation>Update All was stopped: </translation>
    </message>
    <message>
        <source>全部更新完成：</source>
        <translation>Update All finished: </translation>
    </message>
    <message>
        <source>共 %1 个帖子，更新了 %2 个，新增回复 %3 个。</source>
        <translation>%1 thread(s), %2 updated, %3 new post(s).</translation>
    </message>
    <message>
        <source>
帖子库已关闭，其余帖子没有更新。</source>
        <translation>
The library was closed; the other threads were not updated.</translation>
    </message>
    <message>
        <source>
以下 %1 个帖子缺页：</source>
        <translation>
These %1 thread(s) have pages missing:</translation>
    </message>
    <message>
        <source>
以下 %1 个帖子更新失败：</source>
        <translation>
These %1 thread(s) could not be updated:</translation>
    </message>
    <message>
        <source>帖子库中还没有帖子。</source>
        <translation>The library holds no threads yet.</translation>
    </message>
    <message>
        <source>
《%1》：%2</source>
        <translation>
“%1”: %2</translation>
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
        <translation>&amp;Copy the post&apos;s text</translation>
    </message>
    <message>
        <source>标记已读到这里(&amp;R)</source>
        <translation>Mark &amp;read up to here</translation>
    </message>
    <message>
        <source>正在导出帖子。现在退出会停止导出，不会留下导出了一半的文件。<byte value="xd"/>
确定要退出吗？</source>
        <translation>A thread is being exported. Quitting now stops the export and leaves no half-written file.<byte value="xd"/>
Quit anyway?</translation>
    </message>
</context>
<context>
    <name>OpeningTexts</name>
    <message>
        <source>找不到帖子库文件 %1。</source>
        <translation>The library file %1 cannot be found.</translation>
    </message>
    <message>
        <source>帖子库文件 %1 是空的（0 字节），里面没有帖子库。</source>
        <translation>The library file %1 is empty (0 bytes): it holds no library.</translation>
    </message>
    <message>
        <source>文件 %1 不是天涯帖子库：它不是 SQLite 数据库文件，或者已损坏得无法读出。</source>
        <translation>The file %1 is not a thread library: it is not an SQLite database file, or it is damaged beyond reading.</translation>
    </message>
    <message>
        <source>文件 %1 不是天涯帖子库：它是别的程序的 SQLite 数据库。</source>
        <translation>The file %1 is not a thread library: it is an SQLite database of another program.</translation>
    </message>
    <message>
        <source>帖子库 %1 由较新版本的 Velmora 写成（版本 %2），本版本只能读到版本 %3。请用较新版本的 Velmora 打开它。</source>
        <translation>The library %1 was written by a newer version of Velmora (version %2); this version reads up to version %3. Please open it with a newer version of Velmora.</translation>
    </message>
    <message>
        <source>缺少 %1 表</source>
        <translation>lacks the table %1</translation>
    </message>
    <message>
        <source>缺少 %1 表的 %2 列</source>
        <translation>lacks the column(s) %2 of the table %1</translation>
    </message>
    <message>
        <source>帖子库 %1 %2。它可能被别的程序改动过，Velmora 无法使用它。</source>
        <translation>The library %1 %2. Another program may have changed it; Velmora cannot use it.</translation>
    </message>
    <message>
        <source>帖子库 %1 由较早版本的 Velmora 写成，需要升级，但升级无法写入（%2）。现以只读方式打开：帖子可以阅读，但不能下载、更新或更改。</source>
        <translation>The library %1 was written by an earlier version of Velmora and needs an upgrade, but the upgrade cannot be written (%2). It is open read-only: the posts can be read, but not downloaded, updated or changed.</translation>
    </message>
    <message>
        <source>搜索不用索引，逐帖查找，会慢一些。</source>
        <translation>Search looks through the posts one by one without an index, which is slower.</translation>
    </message>
    <message>
        <source>能写入时再打开它，升级就会完成。</source>
        <translation>Open it again when it can be written, and the upgrade will be completed.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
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
    <name>PageFetcher</name>
    <message>
        <source>这不是一个网页地址（只支持 http 和 https）</source>
        <translation>This is not a web address (only http and https are supported)</translation>
    </message>
    <message>
        <source>网页在 %1 秒内没有下载完（服务器送得太慢）</source>
        <translation>The page did not arrive whole within %1 seconds (the server sends too slowly)</translation>
    </message>
    <message>
        <source>服务器在 %1 秒内没有回应（超时）</source>
        <translation>The server did not answer within %1 seconds (timed out)</translation>
    </message>
    <message>
        <source>网页转向了本机或局域网的地址，已拒绝</source>
        <translation>The page redirected to an address on this computer or the local network; refused</translation>
    </message>
    <message>
        <source>页面转向出错（从加密的 https 地址转向了不加密的地址，已拒绝）</source>
        <translation>Redirection failed (from an encrypted https address to an unencrypted one; refused)</translation>
    </message>
    <message>
        <source>页面大于 %1 MB，不是帖子页面</source>
        <translation>The page is larger than %1 MB; it is not a thread page</translation>
    </message>
    <message>
        <source>服务器送来的压缩数据已损坏，无法解压</source>
        <translation>The compressed data the server sent is damaged and cannot be unpacked</translation>
    </message>
    <message>
        <source>服务器拒绝连接（%1）</source>
        <translation>The server refused the connection (%1)</translation>
    </message>
    <message>
        <source>找不到服务器，域名无法解析（%1）</source>
        <translation>The server cannot be found: its name cannot be resolved (%1)</translation>
    </message>
    <message>
        <source>连接超时（%1）</source>
        <translation>The connection timed out (%1)</translation>
    </message>
    <message>
        <source>服务器中断了连接（%1）</source>
        <translation>The server closed the connection (%1)</translation>
    </message>
    <message>
        <source>代理服务器出错（%1）</source>
        <translation>The proxy server failed (%1)</translation>
    </message>
    <message>
        <source>页面转向出错（%1）</source>
        <translation>Redirection failed (%1)</translation>
    </message>
    <message>
        <source>服务器送回的页面是空的</source>
        <translation>The server sent back an empty page</translation>
    </message>
    <message>
        <source>服务器送回的不是网页（内容类型 %1）</source>
        <translation>The server sent back something other than a web page (content type %1)</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>unknown</translation>
    </message>
</context>
<context>
    <name>PictureCollector</name>
    <message>
        <source>磁盘已满，图片无法写入帖子库</source>
        <translation>The disk is full; the picture cannot be written to the library</translation>
    </message>
    <message>
        <source>图片无法写入帖子库：%1</source>
        <translation>The picture cannot be written to the library: %1</translation>
    </message>
    <message>
        <source>图片服务器没有回应，本次不再向它要图片</source>
        <translation>The picture server does not answer; no more pictures are asked of it this time</translation>
    </message>
    <message>
        <source>图片网站给出的是防盗链的替代图片，不是原图，以后再试</source>
        <translation>The picture site sent its stand-in for pictures linked from elsewhere, not the picture; try again later</translation>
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
    <name>PictureFetch</name>
    <message>
        <source>图片地址转向了不是网址的地方，已拒绝</source>
        <translation>The picture address redirected to something that is not a web address; refused</translation>
    </message>
    <message>
        <source>图片大于 %1 MB</source>
        <translation>The picture is larger than %1 MB</translation>
    </message>
    <message>
        <source>图片在 %1 秒内没有下载完</source>
        <translation>The picture did not arrive whole within %1 seconds</translation>
    </message>
    <message>
        <source>图片服务器 %1 秒没有回应</source>
        <translation>The picture server did not answer for %1 seconds</translation>
    </message>
    <message>
        <source>服务器送回的不是图片（内容类型 %1）</source>
        <translation>The server sent back something other than a picture (content type %1)</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>服务器把图片压缩编码（%1）后送来，未下载</source>
        <translation>The server sent the picture compressed (%1); not downloaded</translation>
    </message>
    <message>
        <source>内容不是 PNG、JPEG、GIF、WebP 或 BMP 图片</source>
        <translation>The content is not a PNG, JPEG, GIF, WebP or BMP picture</translation>
    </message>
    <message>
        <source>图片地址转向了别处，却没有说转向哪里</source>
        <translation>The picture address redirected without saying where to</translation>
    </message>
    <message>
        <source>图片地址转向超过 %1 次</source>
        <translation>The picture address redirected more than %1 times</translation>
    </message>
</context>
<context>
    <name>PictureType</name>
    <message>
        <source>读不出图片的尺寸，无法显示</source>
        <translation>The picture&apos;s size cannot be read; it cannot be shown</translation>
    </message>
    <message>
        <source>图片有 %1×%2 像素，超过了能显示的 %3 万像素（每边至多 %4）</source>
        <translation>The picture has %1×%2 pixels, more than can be shown (%3 × 10,000 pixels, at most %4 on a side)</translation>
    </message>
</context>
<context>
    <name>PostPageWriter</name>
    <message>
        <source>回复日期</source>
        <translation>Replied</translation>
    </message>
    <message>
        <source>发表日期</source>
        <translation>Posted</translation>
    </message>
    <message>
        <source>作者：</source>
        <translation>Author: </translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>已读</source>
        <translation>Read</translation>
    </message>
</context>
<context>
    <name>PostSearch</name>
    <message>
        <source>搜索的文字里不能有控制字符（如 NUL、制表符或换行），请去掉后再搜索。</source>
        <translation>The text to search for may not hold control characters (such as NUL, tabs or line breaks). Please remove them and search again.</translation>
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
    <name>Rescue</name>
    <message>
        <source>帖子 %1（标题已无法读出）</source>
        <translation>Thread %1 (its title can no longer be read)</translation>
    </message>
</context>
<context>
    <name>SavedPage</name>
    <message>
        <source>无法读取（%1）</source>
        <translation>cannot be read (%1)</translation>
    </message>
    <message>
        <source>文件大于 %1 MB，不是帖子页面</source>
        <translation>the file is larger than %1 MB; it is not a thread page</translation>
    </message>
    <message>
        <source>网页中找不到它原来的网址，不是保存的天涯帖子页面</source>
        <translation>the page does not name its original address; it is not a saved Tianya thread page</translation>
    </message>
    <message>
        <source>保存自 %1，不是天涯的帖子页面</source>
        <translation>saved from %1, which is not a Tianya thread page</translation>
    </message>
    <message>
        <source>%1：文件夹里的文件太多，只看了前 %2 个</source>
        <translation>%1: the folder holds too many files; only the first %2 were looked at</translation>
    </message>
    <message>
        <source>%1：找不到这个文件或文件夹</source>
        <translation>%1: no such file or folder</translation>
    </message>
    <message>
        <source>文件太多，只读了前 %1 个</source>
        <translation>too many files; only the first %1 were read</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>SavedPageSource</name>
    <message>
        <source>没有保存</source>
        <translation>not among the saved pages</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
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
    <name>SavedPagesImport</name>
    <message>
        <source>没有找到保存的天涯帖子页面。</source>
        <translation>No saved Tianya thread pages were found.</translation>
    </message>
    <message>
        <source>（没有标题）</source>
        <translation>(no title)</translation>
    </message>
    <message>
        <source>《%1》已导入，新增帖子 %2 个，图片 %3 张。</source>
        <translation>“%1” imported: %2 new post(s), %3 picture(s).</translation>
    </message>
    <message>
        <source>《%1》：%2</source>
        <translation>“%1”: %2</translation>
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
    <name>SystemError</name>
    <message>
        <source>磁盘空间不足</source>
        <translation>the disk is full</translation>
    </message>
</context>
<context>
    <name>TextWriter</name>
    <message>
        <source>楼主：</source>
        <translation>Starter: </translation>
    </message>
</context>
<context>
    <name>ThreadDownload</name>
    <message>
        <source>%1：网页 %2 中找不到帖子的标题和帖子，没有保存任何内容。</source>
        <translation>%1: the page %2 holds no thread title and no posts; nothing was saved.</translation>
    </message>
    <message>
        <source>%1：网页 %2 中找不到帖子的标题和帖子（旧版地址 %3 %4），没有保存任何内容。</source>
        <translation>%1: the page %2 holds no thread title and no posts (the old address %3 %4); nothing was saved.</translation>
    </message>
    <message>
        <source>也不是帖子页面</source>
        <translation>is no thread page either</translation>
    </message>
    <message>
        <source>无法下载：</source>
        <translation>cannot be downloaded: </translation>
    </message>
    <message>
        <source>旧版地址 %1 已打不开（%2），改为从新版地址 %3 下载。</source>
        <translation>The old address %1 no longer opens (%2); downloading from the new address %3 instead.</translation>
    </message>
    <message>
        <source>网页 %1 中找不到楼主的名字（楼主一行是“%2”），网页的编码可能与它声明的不符。没有保存任何内容。</source>
        <translation>The page %1 does not name the thread&apos;s starter (the starter&apos;s line reads “%2”); the page&apos;s encoding may not be the one it declares. Nothing was saved.</translation>
    </message>
    <message>
        <source>网页 %1 没有写明楼主：帖子已保存，但没有保存它的帖子。</source>
        <translation>The page %1 does not name the starter: the thread was saved, but not its posts.</translation>
    </message>
    <message>
        <source>下载中途停止（网页 %1 不是这个帖子的页面）</source>
        <translation>The download stopped midway (the page %1 is not a page of this thread)</translation>
    </message>
    <message>
        <source>网页 %1 打开后的地址是 %2，与程序要求的地址不一致（地址被补全或被服务器转向），无法继续下载。请输入以 http:// 开头的完整帖子地址后重试。</source>
        <translation>The page %1 opened at the address %2, which is not the address asked for (the address was completed or the server redirected it); the download cannot go on. Please type the thread&apos;s whole address, starting with http://, and try again.</translation>
    </message>
    <message>
        <source>论坛</source>
        <translation>the forum</translation>
    </message>
    <message>
        <source>网页存档</source>
        <translation>the Web Archive</translation>
    </message>
    <message>
        <source>保存的网页</source>
        <translation>saved pages</translation>
    </message>
    <message>
        <source>论坛没有回应（%1），改从网页存档下载。</source>
        <translation>The forum did not answer (%1); downloading from the Web Archive instead.</translation>
    </message>
    <message>
        <source>正在打开网页 %1...</source>
        <translation>Opening the page %1...</translation>
    </message>
    <message>
        <source>%1%2，帖子的其余各页已保存。</source>
        <translation>%1: %2; the other pages of the thread have been saved.</translation>
    </message>
    <message>
        <source>网页 %1 无法下载：%2；改从新版地址 %3 下载也不成：%4。下载已停止。</source>
        <translation>The page %1 cannot be downloaded: %2; downloading from the new address %3 failed too: %4. The download has stopped.</translation>
    </message>
    <message>
        <source>网页 %1 无法下载：%2。下载已停止。</source>
        <translation>The page %1 cannot be downloaded: %2. The download has stopped.</translation>
    </message>
    <message>
        <source>%1没有下载。</source>
        <translation>%1 not downloaded.</translation>
    </message>
    <message>
        <source>帖子标题长于 %1 个字符，已截短为前 %1 个字符保存：%2</source>
        <translation>The thread title is longer than %1 characters; its first %1 characters were saved: %2</translation>
    </message>
    <message>
        <source>第%1页</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>第%1页至第%2页</source>
        <translation>Pages %1 to %2</translation>
    </message>
    <message>
        <source>帖子库为只读，请重新打开帖子库试试！</source>
        <translation>The library is read-only. Please open the library again and retry.</translation>
    </message>
    <message>
        <source>请选择或者输入网址后点击！</source>
        <translation>Choose or type an address first, then press the button.</translation>
    </message>
    <message>
        <source>网址错误，请重新输入！</source>
        <translation>The address is wrong. Please type it again.</translation>
    </message>
    <message>
        <source>这不是帖子页面</source>
        <translation>This is not a thread page</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>ThreadExport</name>
    <message>
        <source>无法读取资料库：%1</source>
        <translation>The library cannot be read: %1</translation>
    </message>
    <message>
        <source>资料库中没有编号为 %1 的帖子。</source>
        <translation>The library has no thread numbered %1.</translation>
    </message>
    <message>
        <source>帖子“%1”在这一视图中没有帖子，没有可导出的内容。</source>
        <translation>The thread “%1” has no posts in this view; there is nothing to export.</translation>
    </message>
    <message>
        <source>无法写入文件 %1：文件夹 %2 不存在。</source>
        <translation>The file %1 cannot be written: the folder %2 does not exist.</translation>
    </message>
    <message>
        <source>无法写入文件 %1：那是一个文件夹。</source>
        <translation>The file %1 cannot be written: it is a folder.</translation>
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
    <name>ViewerSlot</name>
    <message>
        <source>无法显示帖子：没有找到阅读器组件
%1
请重新安装本程序。</source>
        <translation>Cannot show the posts: the viewer component
%1
was not found.
Please install the program again.</translation>
    </message>
    <message>
        <source>无法显示帖子：阅读器组件
%1
无法载入（%2）。
请重新安装本程序。</source>
        <translation>Cannot show the posts: the viewer component
%1
could not be loaded (%2).
Please install the program again.</translation>
    </message>
</context>
<context>
    <name>ViewerStatus</name>
    <message>
        <source>完毕</source>
        <translation>Done</translation>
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
<context>
    <name>WriteFailure</name>
    <message>
        <source>无法写入文件 %1：%2</source>
        <translation>The file %1 cannot be written: %2</translation>
    </message>
</context>
</TS>
